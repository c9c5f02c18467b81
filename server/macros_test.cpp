#include "server/macros.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/run_fixture.h"

namespace ks {
namespace {

class MacrosTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    run_->session.callerName = "Hans Wurst";
    run_->session.baud = 33600;
    run_->cfg.task = 3;
    initMacroTable(run_->macros, run_->session, run_->cfg.task, run_->now);
  }
  std::string expand(std::string line) {
    expandMacros(run_->macros, line);
    return line;
  }
};

TEST_F(MacrosTest, ExpansionRules) {
  setMacroValue(run_->macros, kUResponse, "Ja  ");
  setMacroValue(run_->macros, kDate, "05.03.99");
  struct Case {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"Hallo @YOURNAME   \n", "Hallo Hans Wurst\n"},
      {"no macro here   \r\n", "no macro here   \r\n"},
      {"no macro, no end", "no macro, no end"},
      {"@DATE und @DATE", "05.03.99 und 05.03.99\n"},
      {"Bericht: @NOFILES", "Bericht: \n"},
      {"Report @U_RESPONSE", "Report Ja  \n"},
      {"@SESSIONTYPE @REQTIME", "@SESSIONTYPE @REQTIME\n"},
      {"@yourname stays", "@yourname stays"},
      {"Task @TASK, @YOURBAUD Baud", "Task 3, 33600 Baud\n"},
      {"@DATEX", "05.03.99X\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.line), c.expanded) << c.line;
}

TEST_F(MacrosTest, ThirtyEightOccurrencesPerLineAtMost) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += "@TASK";
  EXPECT_EQ(expand(line), std::string(38, '3') + "@TASK@TASK\n");
}

TEST_F(MacrosTest, ValuesHoldingMacrosAndOverlongLinesStayBounded) {
  setMacroValue(run_->macros, kSysopMacro, "@YOURNAME");
  EXPECT_EQ(expand("@SYSOP"), "Hans Wurst\n");
  setMacroValue(run_->macros, kBbsName, std::string(300, 'B'));
  EXPECT_EQ(run_->macros.values[kBbsName].size(), kMacroValueCapacity);
  std::string out = expand("@BBSNAME @BBSNAME @BBSNAME @BBSNAME @BBSNAME");
  EXPECT_EQ(out.size(), kTemplateLineLength);
  EXPECT_EQ(out.back(), '\n');
}

TEST_F(MacrosTest, TemplateLinesKeepTheirEndsAndTheLastGetsOne) {
  write("t.txt", "plain  \r\nHallo @YOURNAME   \r\nbye @TIME");
  std::string out;
  ASSERT_TRUE(readTemplate(run_->files, run_->macros, "T:\\T.TXT",
                           [&out](const std::string& l) { out += l; }));
  EXPECT_EQ(out.substr(0, 29), "plain  \nHallo Hans Wurst\nbye ");
  EXPECT_EQ(out.size(), 29u + 9u);
  EXPECT_EQ(out.back(), '\n');
  EXPECT_FALSE(readTemplate(run_->files, run_->macros, "T:\\NONE.TXT", [](const std::string&) {}));
  ASSERT_EQ(mkdir((dir_ / "dir.txt").c_str(), 0755), 0);  // no empty template either
  EXPECT_FALSE(readTemplate(run_->files, run_->macros, "T:\\DIR.TXT", [](const std::string&) {}));
}

// The counted macros say the count with its noun: singular for 1 in English and German,
// so that "Sent: @C_ESFILES" reads "Sent: 1 file".
TEST_F(MacrosTest, CountedMacrosTakeTheFormOfTheCount) {
  struct Case {
    const char* language;
    long long count;
    const char* expanded;
  } cases[] = {
      {"en", 1, "1 file, 1 minute\n"},      {"en", 2, "2 files, 2 minutes\n"},
      {"en", 0, "0 files, 0 minutes\n"},    {"de", 1, "1 Datei, 1 Minute\n"},
      {"de", 2, "2 Dateien, 2 Minuten\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
    ASSERT_TRUE(plat::useLanguage(c.language));
    setMacroValue(run_->macros, kCEsFiles, countText(CountNoun::Files, c.count));
    setMacroValue(run_->macros, kCEsMinut, countText(CountNoun::Minutes, c.count));
    EXPECT_EQ(expand("@C_ESFILES, @C_ESMINUT"), c.expanded);
  }
  plat::useLanguage("de");
}

TEST(MonthAbbrev, FiveCharactersOrNothing) {
  EXPECT_EQ(monthAbbrev(1), " Jan ");
  EXPECT_EQ(monthAbbrev(3), " Mar ");
  EXPECT_EQ(monthAbbrev(12), " Dec ");
  EXPECT_EQ(monthAbbrev(0), "");
  EXPECT_EQ(monthAbbrev(13), "");
}

}  // namespace
}  // namespace ks
