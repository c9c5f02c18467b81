#include "server/limits.h"

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

namespace ks {
namespace {

class CrazyHourTest : public RunFixture {};

// At the fixed time of the run, Monday (day 2) 10:00, with the limits 10 files, 30
// minutes, 1000 kilobytes.
TEST_F(CrazyHourTest, LimitsAreMultipliedInsideTheWindowOnly) {
  struct Case {
    const char* entry;
    const char* templatePath;
    int files, minutes, kilobytes;
    const char* report;
    const char* console;
  } cases[] = {
      {"09:00 11:00 * 2 1.5 3", "T:\\CRAZY.TXT", 20, 45, 3000,
       "Crazy       20       45     3000\n", ""},
      {"10:00 10:00 2 2 2 2", "T:\\CRAZY.TXT", 20, 60, 2000, "Crazy       20       60     2000\n",
       ""},
      {"10:01 11:00 * 2 2 2", "T:\\CRAZY.TXT", 10, 30, 1000, "", ""},
      {"09:00 11:00 3 2 2 2", "T:\\CRAZY.TXT", 10, 30, 1000, "", ""},
      {"09:00 11:00 * 2 2 2", "T:\\NONE.TXT", 20, 60, 2000, "", "\nErr: 20. Ich kann die Datei "},
  };
  for (const Case& c : cases) {
    fresh();
    write("crazy.txt", "Crazy @CHFILES @CHMINUT @CHKILOB\n");
    run_->cfg.crazyHour = {c.entry};
    run_->cfg.crazyTemplate = c.templatePath;
    SessionInfo& s = run_->session;
    s.fileLimit = 10;
    s.minuteLimit = 30;
    s.kilobyteLimit = 1000;
    initMacroTable(run_->macros, s, run_->cfg.task, run_->now);
    run_->windows.minutes = minutesOf(run_->now);
    if (checkCrazyHour(run_->cfg.crazyHour, run_->now, run_->windows))
      applyCrazyHour(run_->reportText(), run_->windows, run_->cfg.crazyTemplate, s);
    EXPECT_EQ(s.fileLimit, c.files) << c.entry;
    EXPECT_EQ(s.minuteLimit, c.minutes) << c.entry;
    EXPECT_EQ(s.kilobyteLimit, c.kilobytes) << c.entry;
    EXPECT_EQ(run_->report.text(), c.report) << c.entry;
    EXPECT_EQ(console().substr(0, std::string(c.console).size()), c.console) << c.entry;
  }
}

}  // namespace
}  // namespace ks
