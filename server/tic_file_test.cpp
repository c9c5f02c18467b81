#include "server/tic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/run_fixture.h"
#include "tests/file_size_limit.h"

namespace ks {
namespace {

TEST(SplitDescription, CutsAtWordBoundariesIntoPiecesOf45) {
  std::string hundred(100, 'x');
  struct Case {
    std::string description;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {""}},
      {"Kurz und gut   ", {"Kurz und gut"}},
      {std::string(45, 'a'), {std::string(45, 'a')}},
      {hundred, {std::string(45, 'x'), std::string(45, 'x'), std::string(10, 'x')}},
      // column 46 is a blank: the first piece is the 45 characters before it
      {std::string(45, 'a') + " " + "bbb", {std::string(45, 'a'), "bbb"}},
      // the only blank in column 40
      {std::string(39, 'a') + " " + std::string(10, 'b'), {std::string(39, 'a'), std::string(10, 'b')}},
      {"Ein kleines Werkzeug zum Packen und Entpacken von Archiven aller Art, mit deutscher "
       "Anleitung und Beispielen",
       {"Ein kleines Werkzeug zum Packen und Entpacken", "von Archiven aller Art, mit deutscher",
        "Anleitung und Beispielen"}},
      // blanks around a cut vanish, a blank-only rest gives no piece
      {std::string(44, 'a') + "   " + std::string(3, 'b') + "     ", {std::string(44, 'a'), "bbb"}},
      {std::string(46, 'a') + "      ", {std::string(45, 'a'), "a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitDescription(c.description), c.pieces) << c.description;
}

class TicFileTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    prepare();
  }
  // A fresh run with an empty TIC directory.
  void prepare() {
    std::filesystem::remove_all(dir_ / "OUT");
    mkdir((dir_ / "OUT").c_str(), 0755);
    mkdir((dir_ / "FILES").c_str(), 0755);
    write("FILES/TOOL.ZIP", "abc");
    run_->cfg.pktPath = "T:\\OUT\\";
    run_->cfg.mailerKind = 1;
    run_->session.callerName = "Hans Muster";
    run_->session.callerAddress = "2:246/13";
    run_->session.remoteStatus = "PROTECTED";
    run_->netmail.ourAddress = "2:240/5853";
    CallerRecord& c = run_->caller;
    setFieldText(c.areaName, "REQUEST  ");
    c.ticSwitch = c.ticPathSwitch = c.ticLdescSwitch = c.ticCrcSwitch = kSwitchOn;
    setFieldText(c.ticPassword, "GEHEIM  ");
    run_->log.open("T:\\kestal.log");
  }
  void allOptionalLinesOff() {
    CallerRecord& c = run_->caller;
    c.ticPathSwitch = c.ticLdescSwitch = c.ticCrcSwitch = kSwitchOff;
    setFieldText(c.ticPassword, "   ");
  }
  void tic(const std::string& name, const std::string& description,
           const std::string& fullPath = "T:\\FILES\\TOOL.ZIP", int64_t size = 3) {
    run_->now = now_;
    writeTic(run_->ticOutput(), name, description, fullPath, size);
  }
  std::string out(const std::string& name) { return dir_ / ("OUT/" + name); }
  std::string log() { return read("kestal.log"); }

  // 15 March 1999, 14:25:30
  std::tm now_ = [] {
    std::tm t{};
    t.tm_year = 99;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 14;
    t.tm_min = 25;
    t.tm_sec = 30;
    return t;
  }();
};

TEST_F(TicFileTest, WritesEveryLineWhenEverySwitchIsOn) {
  tic("TOOL.ZIP",
      "Ein kleines Werkzeug zum Packen und Entpacken von Archiven aller Art, mit deutscher "
      "Anleitung und Beispielen");

  EXPECT_EQ(read("OUT/16c6b0b5.tic"),
            "Area REQUEST\r\n"
            "Origin 2:240/5853\r\n"
            "From 2:240/5853\r\n"
            "To Hans Muster, 2:246/13\r\n"
            "File TOOL.ZIP\r\n"
            "Size 3\r\n"
            "Desc Ein kleines Werkzeug zum Packen und Entpacken\r\n"
            "Ldesc Ein kleines Werkzeug zum Packen und Entpacken\r\n"
            "Ldesc von Archiven aller Art, mit deutscher\r\n"
            "Ldesc Anleitung und Beispielen\r\n"
            "CRC 352441C2\r\n"
            "Created by Kestal 1.12l (C) Kestal-Team\r\n"
            "Path 2:240/5853 @19990315.142530 Kestal 1.12l\r\n"
            "Seenby 2:240/5853\r\n"
            "Seenby 2:246/13\r\n"
            "Pw GEHEIM\r\n");
  EXPECT_EQ(responses(), std::vector<std::string>{"^" + out("16c6b0b5.tic") + "\n"});
  EXPECT_EQ(log().substr(0, 2), "+ ");
  EXPECT_NE(log().find(" - (Sende TIC-File )  " + out("16c6b0b5.tic") + "\n"), std::string::npos);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(run_->ticCounter, 1);
}

TEST_F(TicFileTest, HasTenLinesWithEveryOptionOff) {
  allOptionalLinesOff();
  tic("TOOL.ZIP", "Kurz und gut ");
  EXPECT_EQ(read("OUT/16c6b0b5.tic"),
            "Area REQUEST\r\n"
            "Origin 2:240/5853\r\n"
            "From 2:240/5853\r\n"
            "To Hans Muster, 2:246/13\r\n"
            "File TOOL.ZIP\r\n"
            "Size 3\r\n"
            "Desc Kurz und gut \r\n"
            "Created by Kestal 1.12l (C) Kestal-Team\r\n"
            "Seenby 2:240/5853\r\n"
            "Seenby 2:246/13\r\n");
}

TEST_F(TicFileTest, ShortAndEmptyDescriptionsGiveOneLdescLine) {
  struct Case {
    const char* description;
    const char* lines;
  } cases[] = {
      {"Kurz und gut ", "Desc Kurz und gut \r\nLdesc Kurz und gut\r\n"},
      {"", "Desc \r\nLdesc \r\n"},
  };
  for (const Case& c : cases) {
    fresh();
    prepare();
    run_->caller.ticCrcSwitch = kSwitchOff;
    tic("TOOL.ZIP", c.description);
    EXPECT_NE(read("OUT/16c6b0b5.tic")
                  .find("File TOOL.ZIP\r\nSize 3\r\n" + std::string(c.lines) + "Created"),
              std::string::npos)
        << c.description;
  }
}

// The Size line follows the File line: the size in decimal bytes, beyond 4 GB as well.
TEST_F(TicFileTest, SizeLineFollowsTheFileLine) {
  allOptionalLinesOff();
  struct Case {
    int64_t size;
    const char* line;
  } cases[] = {{0, "Size 0"}, {3, "Size 3"}, {5000000000, "Size 5000000000"}};
  for (const Case& c : cases) {
    fresh();
    prepare();
    allOptionalLinesOff();
    tic("TOOL.ZIP", "Werkzeug", "T:\\FILES\\TOOL.ZIP", c.size);
    EXPECT_NE(read("OUT/16c6b0b5.tic").find("File TOOL.ZIP\r\n" + std::string(c.line) +
                                            "\r\nDesc Werkzeug\r\n"),
              std::string::npos)
        << c.size;
  }
}

TEST_F(TicFileTest, TwoDeliveriesOfOneFileGetDifferentNames) {
  tic("TOOL.ZIP", "Werkzeug");
  tic("tool.zip", "Werkzeug");  // the name's case does not change the checksum
  EXPECT_EQ(responses(), (std::vector<std::string>{"^" + out("16c6b0b5.tic") + "\n",
                                                   "^" + out("6e9f840a.tic") + "\n"}));
  EXPECT_NE(read("OUT/6e9f840a.tic").find("File tool.zip\r\n"), std::string::npos);

  fresh();
  prepare();
  tic("tool.zip", "Werkzeug");
  EXPECT_EQ(responses(), std::vector<std::string>{"^" + out("16c6b0b5.tic") + "\n"});
}

TEST_F(TicFileTest, ResponseMarkFollowsTheMailer) {
  struct Case {
    int mailerKind;
    const char* mark;
  } cases[] = {{9, "-"}, {1, "^"}, {2, "^"}, {0, "^"}};
  for (const Case& c : cases) {
    fresh();
    prepare();
    run_->cfg.mailerKind = c.mailerKind;
    tic("TOOL.ZIP", "Werkzeug");
    EXPECT_EQ(responses(), std::vector<std::string>{c.mark + out("16c6b0b5.tic") + "\n"})
        << c.mailerKind;
  }
}

TEST_F(TicFileTest, OnlyTheOffSwitchStopsTicFiles) {
  run_->caller.ticSwitch = kSwitchOff;
  tic("TOOL.ZIP", "Werkzeug");
  EXPECT_TRUE(responses().empty());
  EXPECT_EQ(run_->ticCounter, 0);
  EXPECT_FALSE(kstest::fileExists(out("16c6b0b5.tic")));

  run_->caller.ticSwitch = 0;  // not a value the writers store, but not off either
  tic("TOOL.ZIP", "Werkzeug");
  EXPECT_EQ(responses().size(), 1u);
  EXPECT_TRUE(kstest::fileExists(out("16c6b0b5.tic")));
}

// Anyone can claim a caller's name and address in a session without a password: the
// caller's TIC password goes only into a protected session.
TEST_F(TicFileTest, PasswordLineOnlyInAProtectedSession) {
  struct Case {
    const char* status;
    bool password;
  } cases[] = {{"PROTECTED", true}, {"UNPROTECTED", false}, {"", false}};
  for (const Case& c : cases) {
    fresh();
    prepare();
    run_->session.remoteStatus = c.status;
    tic("TOOL.ZIP", "Werkzeug");
    std::string written = read("OUT/16c6b0b5.tic");
    EXPECT_EQ(written.find("GEHEIM") != std::string::npos, c.password) << c.status;
    std::string last = c.password ? "\r\nPw GEHEIM\r\n" : "\r\nSeenby 2:246/13\r\n";
    EXPECT_EQ(written.substr(written.size() - last.size()), last) << c.status;
  }
}

TEST_F(TicFileTest, TakenNameGivesTheNextOne) {
  write("OUT/16c6b0b5.tic", "another run's file");
  tic("TOOL.ZIP", "Werkzeug");
  EXPECT_EQ(read("OUT/16c6b0b5.tic"), "another run's file");
  EXPECT_NE(read("OUT/6e9f840a.tic").find("File TOOL.ZIP\r\n"), std::string::npos);
  EXPECT_EQ(responses(), std::vector<std::string>{"^" + out("6e9f840a.tic") + "\n"});
  EXPECT_EQ(run_->ticCounter, 2);
}

TEST_F(TicFileTest, UnwritableDirectoryIsReportedAndTheRunGoesOn) {
  run_->cfg.pktPath = "T:\\MISSING\\";
  std::string path = dir_ / "MISSING/16c6b0b5.tic";
  EXPECT_EQ(exitCodeOf([&] { tic("TOOL.ZIP", "Werkzeug"); }), -1);
  EXPECT_EQ(console(), "Kann das Tic-File (" + path + ") nicht erstellen!");
  EXPECT_EQ(log().substr(0, 2), "! ");
  EXPECT_NE(log().find(" - (Can't open TIC-File    )  " + path + "\n"), std::string::npos);
  EXPECT_TRUE(responses().empty());  // nothing that was not written is sent

  run_->cfg.pktPath = "T:\\OUT\\";
  tic("TOOL.ZIP", "Werkzeug");
  EXPECT_EQ(responses(), std::vector<std::string>{"^" + out("6e9f840a.tic") + "\n"});
}

TEST_F(TicFileTest, HalfWrittenFileIsRemovedAndNotSent) {
  {
    kstest::FileSizeLimit limit(200);
    tic("TOOL.ZIP", std::string(300, 'x'));
  }
  std::string path = out("16c6b0b5.tic");
  EXPECT_FALSE(kstest::fileExists(path));
  EXPECT_EQ(console(), "Kann das Tic-File (" + path + ") nicht erstellen!");
  EXPECT_NE(log().find(" - (Can't open TIC-File    )  " + path + "\n"), std::string::npos);
  EXPECT_EQ(log().find("(Sende TIC-File )"), std::string::npos);
  EXPECT_TRUE(responses().empty());
}

TEST_F(TicFileTest, UnreadableFileLeavesTheCrcLineOut) {
  tic("GONE.ZIP", "Werkzeug", "T:\\FILES\\GONE.ZIP");
  EXPECT_EQ(console(), "Error opening " + (dir_ / "FILES/GONE.ZIP") + "\n !");
  ASSERT_EQ(responses().size(), 1u);
  std::string written = kstest::readFile(responses()[0].substr(1, responses()[0].size() - 2));
  EXPECT_EQ(written.find("CRC"), std::string::npos);
  EXPECT_NE(written.find("Ldesc Werkzeug\r\nCreated by"), std::string::npos);
}

TEST_F(TicFileTest, LineBreaksInsideValuesDoNotMakeNewLines) {
  allOptionalLinesOff();
  run_->session.callerName = "Hans\rArea X";
  tic("TOOL.ZIP", "Erste Zeile\r\nPw GEHEIM\033[2J");
  std::string written = read("OUT/16c6b0b5.tic");
  EXPECT_NE(written.find("To Hans Area X, 2:246/13\r\n"), std::string::npos);
  EXPECT_NE(written.find("Desc Erste Zeile  Pw GEHEIM [2J\r\n"), std::string::npos);
  EXPECT_EQ(written.find('\033'), std::string::npos);
  EXPECT_EQ(written.find("\r\nPw"), std::string::npos);
}

}  // namespace
}  // namespace ks
