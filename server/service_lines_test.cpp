#include "server/service_lines.h"

#include <gtest/gtest.h>

#include "server/response_list.h"

namespace ks {
namespace {

using Lines = std::vector<std::string>;

TEST(ServiceLines, BinkdKeepsOnlyTheMarksItReads) {
  struct Case {
    int mailerKind;
    std::string added, kept;
    Lines refused;
  } cases[] = {
      {kMailerBinkd, "+/a\n-/b\r\n=/c\n", "+/a\n-/b\r\n=/c\n", {}},
      {kMailerBinkd, "^/out/status.x\n+/a\n/plain\n", "+/a\n", {"^/out/status.x", "/plain"}},
      {kMailerBinkd, "\n-/last", "\n-/last", {}},
      {kMailerBinkd, "#/t\n", "", {"#/t"}},
      {kMailerXenia, "^/a\n/b\n+/c\n", "^/a\n/b\n+/c\n", {}},
      {1, "^/a\n", "^/a\n", {}},
  };
  for (const Case& c : cases) {
    ServiceLines lines = splitServiceLines(c.added, c.mailerKind);
    EXPECT_EQ(lines.kept, c.kept) << c.added;
    EXPECT_EQ(lines.refused, c.refused) << c.added;
  }
}

// A service writes the mark the mailer reads when it uses the variables.
TEST(ServiceLines, TheServiceIsGivenTheMarksOfTheMailer) {
  EXPECT_EQ(serviceEnvironment(kMailerBinkd),
            (plat::Environment{{"KESTAL_TEMPMARK", "-"}, {"KESTAL_KEEPMARK", "+"}}));
  EXPECT_EQ(serviceEnvironment(1),
            (plat::Environment{{"KESTAL_TEMPMARK", "^"}, {"KESTAL_KEEPMARK", ""}}));
  EXPECT_EQ(serviceEnvironment(kMailerXenia),
            (plat::Environment{{"KESTAL_TEMPMARK", "^"}, {"KESTAL_KEEPMARK", "+"}}));
}

}  // namespace
}  // namespace ks
