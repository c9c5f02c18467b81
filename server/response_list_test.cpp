#include "server/response_list.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(ResponseListTest, NoLineWhosePathHoldsAControlByte) {
  ResponseList responses;
  EXPECT_TRUE(responses.add(Listing::Kept, "/srv/files/a.zip"));
  EXPECT_TRUE(responses.add(Listing::Temporary, "/srv/out/\x84" "bersicht.pkt"));
  // A file name with line feeds would give the mailer a line of its own choosing.
  EXPECT_FALSE(responses.add(Listing::Kept, "/srv/upl/a\n^kestal.cfg\nb.zip"));
  EXPECT_FALSE(responses.add(Listing::Kept, "/srv/upl/a\rb.zip"));
  EXPECT_FALSE(responses.add(Listing::Kept, "/srv/upl/esc\033[2J.zip"));
  ASSERT_EQ(responses.entries().size(), 2u);
  EXPECT_EQ(responses.entries()[0].path, "/srv/files/a.zip");
  EXPECT_EQ(responses.entries()[1].path, "/srv/out/\x84" "bersicht.pkt");
}

}  // namespace
}  // namespace ks
