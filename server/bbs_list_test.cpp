#include "server/bbs_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/run_fixture.h"
#include "tests/file_size_limit.h"

namespace ks {
namespace {

TEST(BbsListPath, IsThePacketPathEndingInBbs) {
  EXPECT_EQ(bbsListPathFor("T:\\OUT\\12345678.pkt"), "T:\\OUT\\12345678.bbs");
  EXPECT_EQ(bbsListPathFor("T:\\OUT\\12345678.PKT"), "T:\\OUT\\12345678.bbs");
  EXPECT_EQ(bbsListPathFor("T:\\OUT\\12345678"), "T:\\OUT\\12345678.bbs");
}

class BbsListTest : public RunFixture {
 protected:
  void writeList() {
    writeBbsList(run_->io(), run_->caller, run_->packetPath, run_->bbsList, run_->responses);
  }
  void SetUp() override {
    RunFixture::SetUp();
    prepare();
  }
  void prepare() {
    mkdir((dir_ / "OUT").c_str(), 0755);
    run_->cfg.pktPath = "T:\\OUT\\";
    run_->cfg.mailerKind = 1;
    run_->packetName = "10123456";
    run_->packetPath = "T:\\OUT\\10123456.pkt";
    run_->caller.bbsSwitch = kSwitchOn;
    run_->log.open("T:\\kestal.log");
  }
  // The response list as the run starts it: packet placeholder, then the list's line.
  void startResponses() {
    run_->responses.add(Listing::Report, run_->packetPath);
    addBbsListResponseLine(run_->responses, run_->caller, run_->files, run_->packetPath);
  }
  std::string out(const std::string& name) { return dir_ / ("OUT/" + name); }
  std::string log() { return read("kestal.log"); }
};

TEST_F(BbsListTest, ListsEveryDeliveredFileWithItsDescription) {
  startResponses();
  run_->bbsList.add("TOOL.ZIP", "Werkzeug");
  run_->bbsList.add("ABCDEFGH.ZIP", "Genau zwoelf Zeichen");
  run_->bbsList.add("LONGFILENAME.ZIP",
                    "Ein kleines Werkzeug zum Packen und Entpacken von Archiven aller Art, mit "
                    "deutscher Anleitung und Beispielen");
  run_->bbsList.add("LEER.TXT", "");
  run_->bbsList.add("X.ZIP", std::string(39, 'a') + " " + std::string(10, 'b'));
  writeList();

  EXPECT_EQ(read("OUT/10123456.bbs"),
            "TOOL.ZIP     Werkzeug\r\n"
            "ABCDEFGH.ZIP Genau zwoelf Zeichen\r\n"
            "LONGFILENAME.ZIP Ein kleines Werkzeug zum Packen und Entpacken\r\n"
            "                               von Archiven aller Art, mit deutscher\r\n"
            "                               Anleitung und Beispielen\r\n"
            "LEER.TXT     \r\n"
            "X.ZIP        aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"
            "                               bbbbbbbbbb\r\n");
  EXPECT_EQ(responses(), (std::vector<std::string>{"@T:\\OUT\\10123456.pkt\n",
                                                   "^" + out("10123456.bbs") + "\n"}));
  EXPECT_EQ(log().substr(0, 2), "+ ");
  EXPECT_NE(log().find(" - (Sende BBS-File )  " + out("10123456.bbs") + "\n"), std::string::npos);
  EXPECT_EQ(console(), "");
}

TEST_F(BbsListTest, RunWithoutDeliveriesSendsAnEmptyList) {
  run_->cfg.mailerKind = 9;
  startResponses();
  writeList();
  EXPECT_TRUE(kstest::fileExists(out("10123456.bbs")));
  EXPECT_EQ(read("OUT/10123456.bbs"), "");
  EXPECT_EQ(responses().back(), "-" + out("10123456.bbs") + "\n");
}

TEST_F(BbsListTest, CallerWithoutTheListGetsNeitherFileNorLine) {
  run_->caller.bbsSwitch = kSwitchOff;
  startResponses();
  run_->bbsList.add("TOOL.ZIP", "Werkzeug");
  writeList();
  EXPECT_EQ(responses(), std::vector<std::string>{"@T:\\OUT\\10123456.pkt\n"});
  EXPECT_FALSE(kstest::fileExists(out("10123456.bbs")));
}

TEST_F(BbsListTest, TakenNameGivesTheNextFreeOneInTheSameLine) {
  write("OUT/10123456.bbs", "another run's list");
  write("OUT/10123451.bbs", "another run's list");
  startResponses();
  run_->responses.add(Listing::Temporary, "T:\\OUT\\other.tic");
  run_->bbsList.add("TOOL.ZIP", "Werkzeug");
  writeList();
  EXPECT_EQ(read("OUT/10123456.bbs"), "another run's list");
  EXPECT_EQ(read("OUT/10123452.bbs"), "TOOL.ZIP     Werkzeug\r\n");
  EXPECT_EQ(responses(), (std::vector<std::string>{"@T:\\OUT\\10123456.pkt\n",
                                                   "^" + out("10123452.bbs") + "\n",
                                                   "^T:\\OUT\\other.tic\n"}));
}

TEST_F(BbsListTest, UnwritableDirectoryIsReportedAndTheRunGoesOn) {
  run_->packetPath = "T:\\MISSING\\10123456.pkt";
  startResponses();
  run_->bbsList.add("TOOL.ZIP", "Werkzeug");
  std::string path = dir_ / "MISSING/10123456.bbs";
  EXPECT_EQ(exitCodeOf([&] { writeList(); }), -1);
  EXPECT_EQ(console(), "Kann das BBS-File (" + path + ") nicht erstellen!");
  EXPECT_EQ(log().substr(0, 2), "! ");
  EXPECT_NE(log().find(" - (Can't open BBS-File    )  " + path + "\n"), std::string::npos);
  // The mailer is not told to send a list that does not exist.
  EXPECT_EQ(responses(), std::vector<std::string>{"@T:\\MISSING\\10123456.pkt\n"});
}

TEST_F(BbsListTest, HalfWrittenListIsRemovedAndNotSent) {
  startResponses();
  for (int i = 0; i < 20; ++i) run_->bbsList.add("TOOL.ZIP", "Werkzeug");
  {
    kstest::FileSizeLimit limit(200);
    writeList();
  }
  std::string path = out("10123456.bbs");
  EXPECT_FALSE(kstest::fileExists(path));
  EXPECT_EQ(console(), "Kann das BBS-File (" + path + ") nicht erstellen!");
  EXPECT_NE(log().find(" - (Can't open BBS-File    )  " + path + "\n"), std::string::npos);
  EXPECT_EQ(responses(), std::vector<std::string>{"@T:\\OUT\\10123456.pkt\n"});
}

}  // namespace
}  // namespace ks
