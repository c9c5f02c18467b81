#include "server/report_frame.h"

#include <gtest/gtest.h>

#include "platform/translation.h"
#include "server/macros.h"
#include "server/report_lines.h"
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

// The columns in which the words of a line start.
std::vector<size_t> wordStarts(const std::string& line) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) starts.push_back(i);
  return starts;
}

// The texts of fixed columns, in English: each is translated and fits where the German one
// stands, so the report's table and the templates' columns stay.
TEST(ReportWidths, EnglishTextsFitTheGermanColumns) {
  struct Case {
    const char* german;
    size_t width;     // the column it must fit
    bool exact;       // padded to the width, as the German one
    bool sameStarts;  // column heads: each word starts where the German one does
  } cases[] = {
      {kRequestListName, 12, false, false}, {kNoFileName, 12, false, false},
      {kYes, 4, true, false},               {kNo, 4, true, false},
      {kAnsweredColumns, 79, false, true},  {kRefusedColumns, 79, false, true},
  };
  struct English {
    ~English() { plat::useLanguage("de"); }
  } backToGerman;
  ASSERT_TRUE(plat::useLanguage("en"));
  for (const Case& c : cases) {
    std::string english = plat::tr(c.german);
    EXPECT_NE(english, c.german) << "not translated: " << c.german;
    EXPECT_LE(english.size(), c.width) << english;
    if (c.exact) {
      EXPECT_EQ(english.size(), c.width) << english;
    }
    if (c.sameStarts) {
      EXPECT_EQ(wordStarts(english), wordStarts(c.german)) << english;
    }
  }
  // Each head but the last ends before the next one starts, above its rule of 12 and 8.
  for (const char* heads : {kAnsweredColumns, kRefusedColumns}) {
    std::string english = plat::tr(heads);
    EXPECT_LE(english.find(' '), 12u) << english;
  }
  EXPECT_LE(std::string(plat::tr(kAnsweredColumns)).substr(14).find(' '), 8u);
}

}  // namespace
}  // namespace ks
