#include "server/caller_commands.h"

#include <gtest/gtest.h>

#include "tests/caller_file_holder.h"
#include "tests/run_fixture.h"
#include "server/statistics.h"

namespace ks {
namespace {

TEST(CallerCommandTest, CommandTable) {
  struct Case {
    const char* line;
    bool command;
    int16_t CallerRecord::*field;
    int16_t value;
  } cases[] = {
      {"%REPORT OFF", true, &CallerRecord::reportSwitch, kSwitchOff},
      {"%REPORT", true, &CallerRecord::reportSwitch, kSwitchOn},
      {"%RESP_OFF", true, &CallerRecord::reportSwitch, kSwitchOff},
      {"%BBS OFF", true, &CallerRecord::bbsSwitch, kSwitchOff},
      {"%TIC", true, &CallerRecord::ticSwitch, kSwitchOn},
      {"%TICPATH_OFF", true, &CallerRecord::ticPathSwitch, kSwitchOff},
      {"%TICLDESC OFF", true, &CallerRecord::ticLdescSwitch, kSwitchOff},
      {"%TICCRC ON", true, &CallerRecord::ticCrcSwitch, kSwitchOn},
      {"%REPORT  ON", false, &CallerRecord::reportSwitch, 0},
      {"%REPORTS", false, &CallerRecord::reportSwitch, 0},
  };
  for (const Case& c : cases) {
    CallerRecord record = emptyCallerRecord();
    EXPECT_EQ(applyCallerCommand(record, c.line), c.command) << c.line;
    EXPECT_EQ(record.*(c.field), c.value) << c.line;
  }
}

TEST(CallerCommandTest, AreaAndPasswordArguments) {
  CallerRecord record = emptyCallerRecord();
  setFieldText(record.ticPassword, "OLD");
  EXPECT_TRUE(applyCallerCommand(record, "%AREA   FIRST"));
  EXPECT_TRUE(applyCallerCommand(record, "%TICAREA_SECOND"));
  EXPECT_EQ(fieldText(record.areaName), "SECOND");
  EXPECT_TRUE(applyCallerCommand(record, "%TICAREA " + std::string(40, 'X')));
  EXPECT_EQ(fieldText(record.areaName), std::string(24, 'X'));  // cut to the field
  EXPECT_TRUE(applyCallerCommand(record, "%PASSWORT GEHEIM"));
  EXPECT_EQ(fieldText(record.ticPassword), "GEHEIM");
  EXPECT_TRUE(applyCallerCommand(record, "%PASSWORD_"));
  EXPECT_EQ(fieldText(record.ticPassword), "");
  // Values reach the report (@U_AREANAME) and TIC files: no line of their own.
  EXPECT_TRUE(applyCallerCommand(record, "%TICAREA FOO\rPW HACKED"));
  EXPECT_EQ(fieldText(record.areaName), "FOO PW HACKED");
  EXPECT_TRUE(applyCallerCommand(record, "%PASSWORD \033[2JX"));
  EXPECT_EQ(fieldText(record.ticPassword), "[2JX");
}

TEST(CallerStatisticsTest, DayCountersRestartOnANewDay) {
  CallerRecord record = emptyCallerRecord();
  setFieldText(record.lastRequestDate, "01.03.2026");
  addRequestToRecord(record, 2500, "01.03.2026", "10:00:00");
  EXPECT_EQ(record.kbToday, 2);
  EXPECT_EQ(record.requestsToday, 1);
  addRequestToRecord(record, 999, "01.03.2026", "11:00:00");
  EXPECT_EQ(record.kbToday, 2);
  EXPECT_EQ(record.requestsToday, 2);
  addRequestToRecord(record, 7000, "02.03.2026", "09:00:00");
  EXPECT_EQ(record.kbToday, 7);
  EXPECT_EQ(record.requestsToday, 1);
  EXPECT_EQ(record.kbTotal, 9);
  EXPECT_EQ(record.requestsTotal, 3);
  EXPECT_EQ(fieldText(record.lastRequestDate), "02.03.2026");
  EXPECT_EQ(fieldText(record.lastRequestTime), "09:00:00");
  record.kbTotal = INT32_MAX - 1;
  addRequestToRecord(record, 5000, "02.03.2026", "09:00:00");
  EXPECT_EQ(record.kbTotal, INT32_MAX);  // stops instead of turning negative
}

class CallerFileTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    chdir_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    run_->session.callerName = "Hans Muster";
    setMacroValue(run_->macros, kYourAka, "2:246/13.1");
  }
  void TearDown() override {
    if (chdir_) {
      EXPECT_EQ(chdir(chdir_), 0);
    }
    free(chdir_);
    RunFixture::TearDown();
  }
  std::vector<CallerRecord> records() {
    std::vector<CallerRecord> all;
    plat::FileTable files;
    readAllCallerRecords(files, kCallerFileName, all);
    return all;
  }
  // A new run without kestal.usr for Hans Muster, with the area name GAST for new records.
  void freshCaller() {
    std::remove((dir_ / kCallerFileName).c_str());
    fresh();
    run_->cfg.userAreaName = "GAST";
    run_->session.callerName = "Hans Muster";
  }
  // An earlier call of Hans Muster at 2:246/13, on 24.12.2025 at 18:00, made the record.
  void earlierCall(bool protectedCall) {
    std::tm earlier = fixedTime();
    earlier.tm_year -= 1;
    earlier.tm_mon = 11;
    earlier.tm_mday = 24;
    earlier.tm_hour = 18;
    setMacroValue(run_->macros, kYourAka, "2:246/13");
    CallerLookup lookup = run_->callerLookup();
    findOrCreateCaller(CallerLookup{lookup.files, lookup.console, lookup.cfg, lookup.name,
                                    lookup.aka, earlier, protectedCall},
                       {});
  }
  char* chdir_ = nullptr;
};

TEST_F(CallerFileTest, FirstCallCreatesTheRecordAndIgnoresItsCommands) {
  run_->caller = findOrCreateCaller(run_->callerLookup(), {"%REPORT OFF"}).record;
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(run_->caller.reportSwitch, kSwitchOn);
  EXPECT_EQ(fieldText(records()[0].callerAka), "2:246/13.1");
  EXPECT_EQ(fieldText(records()[0].areaName), "REQUEST");
  EXPECT_EQ(records()[0].ticCrcSwitch, kSwitchOff);
  // The next call finds it, in whatever letter case the name comes.
  fresh();
  run_->session.callerName = "HANS MUSTER";
  setMacroValue(run_->macros, kYourAka, "2:246/13.1");
  run_->caller = findOrCreateCaller(run_->callerLookup(), {"%REPORT OFF"}).record;
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].reportSwitch, kSwitchOff);
  EXPECT_EQ(run_->caller.reportSwitch, kSwitchOff);
  // The same name at the node itself is another record; statistics touch only their own.
  fresh();
  run_->session.callerName = "Hans Muster";
  setMacroValue(run_->macros, kYourAka, "2:246/13");
  run_->caller = findOrCreateCaller(run_->callerLookup(), {}).record;
  addRequestStatistics(run_->callerLookup(), 12345);
  ASSERT_EQ(records().size(), 2u);
  EXPECT_EQ(records()[0].requestsTotal, 0);
  EXPECT_EQ(records()[1].requestsTotal, 1);
  EXPECT_EQ(records()[1].kbTotal, 12);
}

// At the fixed time of the run; an earlier call made the record of 2:246/13 on
// 24.12.2025 at 18:00.
TEST_F(CallerFileTest, RecordIsFoundOrMadeWithTheDefaultsAtTheTimeOfTheCall) {
  struct Case {
    const char* what;
    bool earlierCall;  // 2:246/13 called before
    const char* aka;
    std::vector<std::string> commands;
    size_t records;
    const char* setupDate;
    const char* setupTime;
    int16_t reportSwitch;
  } cases[] = {
      {"first call: the defaults", false, "2:246/13", {"%REPORT ON"}, 1, "02.03.2026", "10:00:00",
       kSwitchOff},
      {"found, unchanged", true, "2:246/13", {}, 1, "24.12.2025", "18:00:00", kSwitchOff},
      {"found, changed now", true, "2:246/13", {"%REPORT ON"}, 1, "02.03.2026", "10:00:00",
       kSwitchOn},
      {"a point is a caller of its own", true, "2:246/13.5", {}, 2, "02.03.2026", "10:00:00",
       kSwitchOff},
  };
  for (const Case& c : cases) {
    freshCaller();
    run_->cfg.userResponse = kSwitchOff;
    if (c.earlierCall) earlierCall(false);
    setMacroValue(run_->macros, kYourAka, c.aka);
    CallerRecord caller = findOrCreateCaller(run_->callerLookup(), c.commands).record;
    std::vector<CallerRecord> all = records();
    ASSERT_EQ(all.size(), c.records) << c.what;
    const CallerRecord& stored = all.back();
    EXPECT_EQ(fieldText(stored.callerAka), c.aka) << c.what;
    EXPECT_EQ(fieldText(stored.areaName), "GAST") << c.what;
    EXPECT_EQ(fieldText(stored.setupDate), c.setupDate) << c.what;
    EXPECT_EQ(fieldText(stored.setupTime), c.setupTime) << c.what;
    EXPECT_EQ(stored.reportSwitch, c.reportSwitch) << c.what;
    EXPECT_EQ(fieldText(caller.setupDate), c.setupDate) << c.what;
    EXPECT_EQ(caller.reportSwitch, c.reportSwitch) << c.what;
    EXPECT_EQ(console(), "") << c.what;
  }
}

// Name and address are only claimed unless the session password proved them. An earlier
// call (24.12.2025) made the record of 2:246/13 in a protected session or not; this call
// sends two commands and a line that is none, and its statistics follow.
TEST_F(CallerFileTest, OnlyProtectedCallsChangeARecordThatAProtectedCallUsed) {
  enum class Earlier { None, Unprotected, Protected };
  struct Case {
    const char* what;
    Earlier earlier;
    bool protectedCall;
    const char* areaName;
    size_t refused;
    bool claimed;
    int requests;
    const char* setupDate;
  } cases[] = {
      {"anybody changes an unclaimed record", Earlier::Unprotected, false, "EVIL", 0, false, 1,
       "02.03.2026"},
      {"a protected call changes and claims it", Earlier::Unprotected, true, "EVIL", 0, true, 1,
       "02.03.2026"},
      {"a protected call changes a claimed one", Earlier::Protected, true, "EVIL", 0, true, 1,
       "02.03.2026"},
      {"an unprotected call neither changes nor counts", Earlier::Protected, false, "GAST", 2, true,
       0, "24.12.2025"},
      {"a protected first call claims at once", Earlier::None, true, "GAST", 0, true, 1,
       "02.03.2026"},
      {"an unprotected first call does not", Earlier::None, false, "GAST", 0, false, 1,
       "02.03.2026"},
  };
  for (const Case& c : cases) {
    freshCaller();
    setMacroValue(run_->macros, kYourAka, "2:246/13");
    if (c.earlier != Earlier::None) earlierCall(c.earlier == Earlier::Protected);
    run_->session.remoteStatus = c.protectedCall ? "PROTECTED" : "UNPROTECTED";
    CallerFound found =
        findOrCreateCaller(run_->callerLookup(), {"%TICAREA EVIL", "%NOCOMMAND", "%TIC OFF"});
    addRequestStatistics(run_->callerLookup(), 5000);
    std::vector<CallerRecord> all = records();
    ASSERT_EQ(all.size(), 1u) << c.what;
    EXPECT_EQ(fieldText(found.record.areaName), c.areaName) << c.what;
    EXPECT_EQ(found.refusedCommands, c.refused) << c.what;
    EXPECT_EQ(fieldText(all[0].areaName), c.areaName) << c.what;
    EXPECT_EQ(fieldText(all[0].setupDate), c.setupDate) << c.what;
    EXPECT_EQ(usedInProtectedSession(all[0]), c.claimed) << c.what;
    EXPECT_EQ(all[0].requestsTotal, c.requests) << c.what;
    EXPECT_EQ(all[0].kbTotal, 5 * c.requests) << c.what;
  }
}

TEST_F(CallerFileTest, BusyFileSkipsCommandsAndStatistics) {
  run_->caller = findOrCreateCaller(run_->callerLookup(), {}).record;
  CallerFileHolder holder(dir_ / kCallerFileName);
  ASSERT_TRUE(holder.holding());
  fresh();
  run_->session.callerName = "Hans Muster";
  setMacroValue(run_->macros, kYourAka, "2:246/13.1");
  run_->caller = findOrCreateCaller(run_->callerLookup(), {"%BBS OFF"}).record;
  EXPECT_EQ(console(), "Datei kestal.usr kann nicht angelegt werden\n");
  EXPECT_EQ(run_->caller.bbsSwitch, kSwitchOn);  // defaults for this call
  addRequestStatistics(run_->callerLookup(), 1000);
  EXPECT_NE(console().find("Derzeit keine Statistikerg\x84nzung m\x94glich\n"), std::string::npos);
  holder.release();
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].bbsSwitch, kSwitchOn);
  EXPECT_EQ(records()[0].requestsTotal, 0);
}

}  // namespace
}  // namespace ks
