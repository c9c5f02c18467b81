#include "server/named_requests.h"

#include <gtest/gtest.h>

#include "server/magic_names.h"
#include "server/services.h"
#include "tests/run_fixture.h"

namespace ks {
namespace {

TEST(NamedEntry, NamePathAndPassword) {
  struct Case {
    const char* written;
    const char* shown;
    const char* name;
    const char* path;
    const char* password;
  } cases[] = {
      {"INFO T:\\INFO.TXT !geheim", "INFO T:\\INFO.TXT", "INFO", "T:\\INFO.TXT", "geheim"},
      {"INFO   T:\\INFO.TXT   !pw", "INFO   T:\\INFO.TXT", "INFO", "T:\\INFO.TXT", "pw"},
      {"LONELY", "LONELY", "LONELY", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    NamedEntry e = parseNamedEntry(c.written);
    EXPECT_EQ(e.shown, c.shown) << c.written;
    EXPECT_EQ(e.name, c.name) << c.written;
    EXPECT_EQ(e.path, c.path) << c.written;
    EXPECT_EQ(e.password, c.password) << c.written;
  }
}

// The stages answering named requests, in-process on a run with a fixed time.
class NamedRequestsTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    prepare();
  }
  void prepare() {
    run_->cfg.mailerKind = 9;
    run_->cfg.textPwError = "falsches Passwort";
    run_->cfg.pktPath = "T:\\";
    run_->caller.ticSwitch = kSwitchOff;
    run_->log.open("T:\\K.LOG");
    write("a.zip", "0123456789");
    write("info.txt", "Zeile\n");
  }
  // The requests as the request list gives them.
  std::vector<RequestEntry> ask(const std::vector<std::string>& lines) {
    entries_ = buildRequestEntries(lines);
    return entries_;
  }
  std::string log() { return read("K.LOG"); }
  std::vector<RequestEntry> entries_;
};

TEST_F(NamedRequestsTest, MagicNameByPassword) {
  struct Case {
    const char* magic;
    std::vector<std::string> requests;
    size_t responses;
    size_t refusals;
    const char* console;
  } cases[] = {
      {"FILES T:\\A.ZIP", {"FILES"}, 1, 0, "\nMagic    FILES T:\\A.ZIP"},
      {"FILES T:\\A.ZIP !pw", {"FILES !PW"}, 1, 0, "\nMagic    FILES T:\\A.ZIP"},
      {"FILES T:\\A.ZIP !pw", {"FILES !x"}, 0, 1,
       "\nMagic    FILES T:\\A.ZIP\nPassErr  FILES"},
      {"FILES T:\\A.ZIP", {"FILES", "FILES"}, 1, 0, "\nMagic    FILES T:\\A.ZIP"},
      {"FILES T:\\NONE.ZIP", {"FILES"}, 0, 1, "\nMagic    FILES T:\\NONE.ZIP"},
      {"FILES T:\\A.ZIP", {"OTHER"}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    fresh();
    prepare();
    run_->cfg.magic = {c.magic};
    ask(c.requests);
    answerMagicNames(*run_, entries_);
    EXPECT_EQ(responses().size(), c.responses) << c.magic;
    EXPECT_EQ(run_->extraRefusals.size(), c.refusals) << c.magic;
    EXPECT_EQ(console().substr(0, std::string(c.console).size()), c.console) << c.magic;
    bool answered = std::string(c.console).size() > 0;
    for (const RequestEntry& entry : entries_)
      EXPECT_EQ(entry.status == RequestStatus::Answered, answered) << c.magic;
  }
}

TEST_F(NamedRequestsTest, MagicFileGoesIntoListReportAndLog) {
  run_->cfg.magic = {"FILES T:\\A.ZIP $Die Liste"};
  ask({"FILES"});
  answerMagicNames(*run_, entries_);
  EXPECT_EQ(responses(), std::vector<std::string>{"+" + (dir_ / "a.zip") + "\n"});
  EXPECT_EQ(run_->report.text(), "A.ZIP               10  Die Liste\n");
  EXPECT_EQ(run_->totals.answeredFiles, 1);
  EXPECT_NE(log().find("+ 02.03.26 10:00:00 - (Sende Magic        10) " + (dir_ / "a.zip")),
            std::string::npos)
      << log();
}

TEST_F(NamedRequestsTest, RequestMailIsANetmailPacketOfItsOwn) {
  run_->cfg.requestMail = {"INFO T:\\INFO.TXT !pw", "NOTE T:\\NONE.TXT"};
  ask({"INFO !pw", "NOTE"});
  ASSERT_TRUE(answerRequestMail(*run_, entries_));
  ASSERT_EQ(responses().size(), 1u);
  EXPECT_EQ(responses()[0].substr(0, 1), "-");
  EXPECT_EQ(run_->report.text(), "Entfaellt            0  Mail-Request -> INFO\n");
  EXPECT_EQ(run_->extraRefusals,
            (std::vector<std::string>{"NOTE          Mail-Text z.Zt. nicht verfuegbar\n"}));
  EXPECT_EQ(console(),
            "\nReqMail  INFO T:\\INFO.TXT\nReqMail  NOTE T:\\NONE.TXT\nErr:     File " +
                (dir_ / "NONE.TXT") + " nicht vorhanden !\n\nReqMail? NOTE");
}

TEST_F(NamedRequestsTest, RequestMailWhosePacketFailsStopsTheStage) {
  run_->cfg.requestMail = {"INFO T:\\INFO.TXT"};
  run_->cfg.pktPath = "T:\\NONE\\";
  ask({"INFO"});
  EXPECT_FALSE(answerRequestMail(*run_, entries_));
  EXPECT_TRUE(responses().empty());
  EXPECT_NE(console().find("\nErr: 22. Ich kann die Datei " + (dir_ / "NONE/")), std::string::npos)
      << console();
}

TEST_F(NamedRequestsTest, ServiceNotThereIsInactive) {
  run_->cfg.service = {"SRV T:\\NONE.EXE"};
  ask({"SRV"});
  answerServices(*run_, entries_);
  EXPECT_EQ(run_->report.text(), "SRV                     Service-Request nicht aktiv\n");
  EXPECT_EQ(run_->totals.answeredFiles, 0);
  EXPECT_EQ(entries_[0].status, RequestStatus::Answered);
}

}  // namespace
}  // namespace ks
