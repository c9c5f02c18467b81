#include "server/response_list.h"

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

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

namespace ks {
namespace {

TEST(ResponseLineTest, MarkOfEachMailerKind) {
  struct Case {
    int mailerKind;
    Listing listing;
    const char* line;
  } cases[] = {
      {0, Listing::Kept, "/f/a.zip\n"},       {1, Listing::Kept, "/f/a.zip\n"},
      {2, Listing::Kept, "+/f/a.zip\n"},      {9, Listing::Kept, "+/f/a.zip\n"},
      {0, Listing::Temporary, "^/f/a.zip\n"}, {2, Listing::Temporary, "^/f/a.zip\n"},
      {9, Listing::Temporary, "-/f/a.zip\n"}, {1, Listing::Report, "^/f/a.zip\n"},
      {9, Listing::Report, "-/f/a.zip\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(responseLine(c.mailerKind, c.listing, "/f/a.zip"), c.line) << c.mailerKind;
}

TEST(ResponseListTest, BinkdCannotListAPathWithABlank) {
  EXPECT_EQ(whyNotListable(9, "/f/a b.zip"), std::string(kBinkdCannotList));
  EXPECT_EQ(whyNotListable(2, "/f/a b.zip"), nullptr);
  EXPECT_EQ(whyNotListable(2, "/f/a\nb.zip"), std::string(kControlByteInPath));
  EXPECT_EQ(whyNotListable(9, "/f/ab.zip"), nullptr);
}

class ResponseListFileTest : public ::testing::Test {
 protected:
  ResponseListFileTest() {
    list_.add(Listing::Report, "/out/report.pkt");
    list_.add(Listing::Kept, "/f/a.zip");
    list_.add(Listing::Temporary, "/out/a.tic");
  }
  kstest::TempDir dir_;
  plat::FileTable files_;
  ResponseList list_;
};

TEST_F(ResponseListFileTest, AppendsTheLinesTheReportsOnlyWhenItGoesOut) {
  std::string path = dir_ / "call.rsp";
  kstest::writeFile(path, "+/f/earlier.zip\n");
  EXPECT_EQ(list_.append(files_, path, 9, false), ListWrite::Written);
  EXPECT_EQ(list_.append(files_, path, 1, true), ListWrite::Written);
  EXPECT_EQ(kstest::readFile(path),
            "+/f/earlier.zip\n+/f/a.zip\n-/out/a.tic\n^/out/report.pkt\n/f/a.zip\n^/out/a.tic\n");
}

TEST_F(ResponseListFileTest, TellsAListNotOpenedFromOneWrittenInPart) {
  EXPECT_EQ(list_.append(files_, dir_ / "none/call.rsp", 9, true), ListWrite::NotOpened);
  EXPECT_EQ(list_.append(files_, "/dev/full", 9, true), ListWrite::Failed);
  EXPECT_TRUE(startResponseList(files_, dir_ / "call.rsp"));
  EXPECT_FALSE(startResponseList(files_, dir_ / "none/call.rsp"));
}

TEST_F(ResponseListFileTest, TheBbsListsLineNamesTheFileMadeOrGoes) {
  list_.add(Listing::Temporary, "/out/1.bbs");
  EXPECT_TRUE(list_.rename("/out/1.bbs", "/out/2.bbs"));
  EXPECT_FALSE(list_.rename("/f/a.zip", "/f/b.zip"));  // a kept file is never renamed
  EXPECT_EQ(list_.entries().back().path, "/out/2.bbs");
  list_.remove("/out/2.bbs");
  EXPECT_EQ(list_.entries().size(), 3u);
}

}  // namespace
}  // namespace ks
