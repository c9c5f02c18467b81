#include "server/packet_password.h"

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

namespace ks {
namespace {

class PacketPasswordTest : public RunFixture {
 protected:
  std::string lookup(const std::string& address) {
    return lookupPacketPassword(run_->io(), run_->cfg.passwordFile, run_->session.password,
                                address);
  }
};

TEST_F(PacketPasswordTest, LooksUpTheFirstMatchingEntry) {
  write("pw.txt",
        "; PASSWORD 2:246/99 comment\n"
        "password 2:246/13 geheim\n"
        "PASSWORD 2:246/13 second\n"
        "   2:246/14.0   zweites  \n"
        "2:246/15\n"
        "PASSWORD 2:246/16 abcdefghij\n"
        "nonsense line\n");
  run_->cfg.passwordFile = "T:\\PW.TXT";
  struct Case {
    const char* address;
    const char* password;
  } cases[] = {{"2:246/13", "GEHEIM"},   {"2:246/13.0", "GEHEIM"}, {"2:246/13.5", ""},
               {"2:246/14", "ZWEITES"}, {"2:246/15", ""},          {"2:246/16", "ABCDEFGHIJ"},
               {"2:246/99", ""}};
  for (const Case& c : cases) EXPECT_EQ(lookup(c.address), c.password) << c.address;
  EXPECT_EQ(console(), "");
}

TEST_F(PacketPasswordTest, TabsSeparateLikeBlanks) {
  write("pw.txt", "PASSWORD\t2:246/13\tgeheim\t\n\t2:246/14\tzweites\n");
  run_->cfg.passwordFile = "T:\\PW.TXT";
  EXPECT_EQ(lookup("2:246/13"), "GEHEIM");
  EXPECT_EQ(lookup("2:246/14"), "ZWEITES");
}

TEST_F(PacketPasswordTest, NeinTakesTheSessionPasswordAndAMissingFileIsReported) {
  run_->cfg.passwordFile = "NEIN";
  run_->session.password = "Sess";
  EXPECT_EQ(lookup("2:246/13"), "Sess");
  run_->cfg.passwordFile = "T:\\NONE.TXT";
  EXPECT_EQ(lookup("2:246/13"), "");
  EXPECT_EQ(console(), "\nErr: 12. Ich kann die Datei " + dir_.path() + "/NONE.TXT nicht oeffnen !?!\n");
}

}  // namespace
}  // namespace ks
