#include "server/report_frame.h"

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

namespace ks {
namespace {

const std::string kSectionHead =
    "\n\n\xFE Der Request folgender Files konnte nicht durchgefuehrt werden:\n\n"
    "File-Name     Grund\n" +
    std::string(12, '\xC4') + "  " + std::string(63, '\xC4') + "\n";

class RefusalSectionTest : public RunFixture {};

TEST_F(RefusalSectionTest, SearchRefusalsThenTheOtherStagesThenTheTemplate) {
  struct Case {
    const char* notFound;  // KSNOTFOUND; empty: none configured
    bool forced;
    const char* tail;
    const char* console;
  } cases[] = {
      {"", false, "", ""},
      {"T:\\NF.TXT", true, "Nicht da, @YOURNAME?\n", ""},
      {"T:\\NONE.TXT", true, "", "\nErr: 13. Ich kann die Datei "},
  };
  for (const Case& c : cases) {
    fresh();
    write("nf.txt", "Nicht da, @YOURNAME?\n");
    run_->cfg.ksNotFound = c.notFound;
    run_->extraRefusals = {"FILES         MagicFile z.Zt. nicht vorhanden\n"};
    addRefusalSection(run_->reportText(), {"A.ZIP         nicht gefunden\n"}, run_->extraRefusals,
                      run_->cfg.ksNotFound, run_->netmail);
    EXPECT_EQ(run_->report.text(), kSectionHead + "A.ZIP         nicht gefunden\n" +
                                       "FILES         MagicFile z.Zt. nicht vorhanden\n" + c.tail)
        << c.notFound;
    EXPECT_EQ(run_->netmail.reportForced, c.forced) << c.notFound;
    EXPECT_EQ(console().substr(0, std::string(c.console).size()), c.console) << c.notFound;
  }
}

TEST_F(RefusalSectionTest, HeaderAndFooterMissingFailTheRun) {
  run_->cfg.ksHeader = "T:\\HEAD.TXT";
  run_->cfg.ksFooter = "T:\\FOOT.TXT";
  run_->log.open("T:\\K.LOG");
  EXPECT_FALSE(addHeader(run_->reportText(), run_->cfg.ksHeader));
  EXPECT_FALSE(addFooter(run_->reportText(), run_->cfg.ksFooter));
  write("head.txt", "Kopf\n");
  EXPECT_TRUE(addHeader(run_->reportText(), run_->cfg.ksHeader));
  EXPECT_EQ(run_->report.text(), "Kopf\n");
  EXPECT_EQ(read("K.LOG"),
            "! 02.03.26 10:00:00 - Datei-Fehler-Nr:  6\n"
            "! 02.03.26 10:00:00 - Datei-Fehler-Nr: 11\n");
}

}  // namespace
}  // namespace ks
