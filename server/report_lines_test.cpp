#include "server/report_lines.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

// The lines a delivered file gives the answered table: 8.3 rows as ever, a longer name on
// a line of its own above a row whose columns line up with the others, UTF-8 names and
// descriptions in code page 850.
TEST(ReportLines, NamesOfEveryLengthKeepTheColumnsAligned) {
  struct Case {
    const char* name;
    int64_t size;
    const char* description;
    const char* lines;
  } cases[] = {
      {"A.ZIP", 2000, "Erste Datei", "A.ZIP             2000  Erste Datei\n"},
      {"ABCDEFGH.ZIP", 7, "", "ABCDEFGH.ZIP         7  \n"},  // exactly 12 characters
      {"linux-6.1.tar.gz", 1500, "Linux kernel 6.1",
       "linux-6.1.tar.gz\n                  1500  Linux kernel 6.1\n"},
      {"\xC3\x9C" "bersicht.txt", 11, "\xC3\x9C" "bersicht \xE2\x80\x93 M\xC3\xA4rz",
       "\x9A" "bersicht.txt\n                    11  \x9A" "bersicht ? M\x84rz\n"},
      {"\xC3\x9C" "bersich.txt", 3, "f\x81r alle",  // 13 bytes, 12 characters in code page 850
       "\x9A" "bersich.txt         3  f\x81r alle\n"},
      {"my-long-filename-utility.zip", 7,
       "Ein Werkzeug mit langem Namen und einer Beschreibung, die nicht in eine Zeile passt",
       "my-long-filename-utility.zip\n"
       "                     7  Ein Werkzeug mit langem Namen und einer Beschreibung,\n"
       "                        die nicht in eine Zeile passt\n"},
  };
  for (const Case& c : cases) {
    ReportBuffer report;
    addDescribedFileLines(report, c.name, c.size, c.description);
    EXPECT_EQ(report.text(), c.lines) << c.name;
  }
}

TEST(ReportLines, RefusalsOfLongNamesKeepTheReasonColumn) {
  EXPECT_EQ(extraRefusalLine("INFO", "Mail-Text fehlt"), "INFO          Mail-Text fehlt\n");
  EXPECT_EQ(extraRefusalLine("WEEKLY-REPORT.TXT", "Mail-Text fehlt"),
            "WEEKLY-REPORT.TXT\n              Mail-Text fehlt\n");
  EXPECT_EQ(tableRow("ABCDEFGHIJKLM", "  x\n"), "ABCDEFGHIJKLM\n              x\n");
}

}  // namespace
}  // namespace ks
