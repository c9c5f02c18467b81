#include "server/output_buffers.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(ResponseBufferTest, NoLineWhosePathHoldsAControlByte) {
  ResponseBuffer responses;
  EXPECT_TRUE(responses.add("+/srv/files/a.zip\n"));
  EXPECT_TRUE(responses.add("^/srv/out/\x84" "bersicht.pkt\n"));
  // A file name with line feeds would give the mailer a line of its own choosing.
  EXPECT_FALSE(responses.add("/srv/upl/a\n^kestal.cfg\nb.zip\n"));
  EXPECT_FALSE(responses.add("/srv/upl/a\rb.zip\n"));
  EXPECT_FALSE(responses.add("/srv/upl/esc\033[2J.zip\n"));
  EXPECT_EQ(responses.lines,
            (std::vector<std::string>{"+/srv/files/a.zip\n", "^/srv/out/\x84" "bersicht.pkt\n"}));
}

}  // namespace
}  // namespace ks
