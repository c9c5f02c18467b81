#include "server/request_entries.h"

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace ks {
namespace {

RequestLines readList(const std::string& bytes, size_t maxLines = 1000) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "list.req", bytes);
  FILE* file = std::fopen((dir / "list.req").c_str(), "r");
  RequestLines lines = readRequestLines(file, maxLines);
  std::fclose(file);
  return lines;
}

TEST(RequestLinesTest, NormalisedDroppedAndSorted) {
  RequestLines lines = readList(
      "  readme.txt  \r\nREADME.TXT,x\nc:\\files\\a.zip\nD:A.ZIP\n../../etc/passwd\n\n"
      "%report off\n\x84rger.zip\nlast.zip");
  EXPECT_EQ(lines.requests,
            (std::vector<std::string>{"README.TXT", "README.TXT", "\x8e" "RGER.ZIP", "LAST.ZIP"}));
  EXPECT_EQ(lines.commands, (std::vector<std::string>{"%REPORT OFF"}));
  std::vector<RequestEntry> entries = buildRequestEntries(lines.requests);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].status, RequestStatus::NotFound);
}

TEST(RequestLinesTest, LongLinesArriveInPiecesOf79) {
  RequestLines lines = readList(std::string(100, 'A') + "\n" + std::string(79, 'B') + "\n");
  ASSERT_EQ(lines.requests.size(), 3u);
  EXPECT_EQ(lines.requests[0], std::string(79, 'A'));
  EXPECT_EQ(lines.requests[1], std::string(21, 'A'));
  EXPECT_EQ(lines.requests[2], std::string(79, 'B'));
}

TEST(RequestLinesTest, ControlBytesBecomeBlanksWithoutSplittingTheLine) {
  RequestLines lines = readList(std::string("NOPE\r\x01" "FLAGS DIR IMM\r---\r\n") +
                                std::string("AB\0\x02\0CD\n", 8) + "no\033[2Jpe\x7F\x84\n" +
                                "%ticarea foo\rpw hacked\r\n\tTAB.ZIP\r\n");
  EXPECT_EQ(lines.requests, (std::vector<std::string>{"NOPE  FLAGS DIR IMM ---", "AB   CD",
                                                      "NO [2JPE \x8E", "TAB.ZIP"}));
  EXPECT_EQ(lines.commands, (std::vector<std::string>{"%TICAREA FOO PW HACKED"}));
}

// Requests and commands count alike; dropped lines do not count; pieces of a long line
// count each.
TEST(RequestLinesTest, LinesAfterTheMaximumAreOnlyCounted) {
  RequestLines lines = readList("A.ZIP\nc:\\x\n%REPORT OFF\n\nB.ZIP\nC.ZIP\n%BBS OFF\n" +
                                    std::string(100, 'D') + "\n",
                                3);
  EXPECT_EQ(lines.requests, (std::vector<std::string>{"A.ZIP", "B.ZIP"}));
  EXPECT_EQ(lines.commands, (std::vector<std::string>{"%REPORT OFF"}));
  EXPECT_EQ(lines.refused, 4u);
  EXPECT_EQ(readList("A\nB\n", 2).refused, 0u);
}

// A quoted name keeps its blanks, commas and " !" inside the quotes; the password follows
// the closing quote. An unclosed quote takes the rest of the line as the name, and the
// line is shown as written: never another name.
TEST(RequestLinesTest, QuotedNamesKeepTheirBlanks) {
  struct Case {
    const char* written;
    const char* line;      // after reading
    const char* name;      // compared
    const char* shown;     // echo and refusal
    const char* password;
    const char* folded;    // compared with whole names on disk
  } cases[] = {
      {"\"Weekly Report.txt\" !pw", "\"WEEKLY REPORT.TXT\" !PW", "WEEKLY REPORT.TXT",
       "\"WEEKLY REPORT.TXT\"", "PW", "WEEKLY REPORT.TXT"},
      {"\"Report, 2026 !final.txt\"", "\"REPORT, 2026 !FINAL.TXT\"", "REPORT, 2026 !FINAL.TXT",
       "\"REPORT, 2026 !FINAL.TXT\"", "", "REPORT, 2026 !FINAL.TXT"},
      {"\"Weekly Report.txt\",x", "\"WEEKLY REPORT.TXT\"", "WEEKLY REPORT.TXT",
       "\"WEEKLY REPORT.TXT\"", "", "WEEKLY REPORT.TXT"},
      {"\"Weekly*\" +1 !pw", "\"WEEKLY*\" +1 !PW", "WEEKLY*", "\"WEEKLY*\"", "PW", "WEEKLY*"},
      {"\"Weekly Report.txt !pw", "\"WEEKLY REPORT.TXT !PW", "WEEKLY REPORT.TXT",
       "\"WEEKLY REPORT.TXT", "PW", "WEEKLY REPORT.TXT"},
      {"\"A\tB.TXT\"", "\"A B.TXT\"", "A B.TXT", "\"A B.TXT\"", "", "A B.TXT"},
      {"Weekly Report.txt", "WEEKLY REPORT.TXT", "WEEKLY REPORT.TXT", "WEEKLY REPORT.TXT", "",
       "WEEKLY"},
  };
  for (const Case& c : cases) {
    RequestLines lines = readList(std::string(c.written) + "\r\n");
    ASSERT_EQ(lines.requests.size(), 1u) << c.written;
    std::vector<RequestEntry> entries = buildRequestEntries(lines.requests, lines.typed);
    ASSERT_EQ(entries.size(), 1u) << c.written;
    const RequestEntry& entry = entries[0];
    EXPECT_EQ(entry.line, c.line) << c.written;
    EXPECT_EQ(entry.name, c.name) << c.written;
    EXPECT_EQ(withoutPassword(entry.line), c.shown) << c.written;
    EXPECT_EQ(requestPasswordOf(entry.line), c.password) << c.written;
    EXPECT_EQ(typedNameFold(entry.typed), c.folded) << c.written;
  }
  // An empty quoted name names nothing; a quoted path is dropped as any path is.
  EXPECT_TRUE(readList("\"\"\r\n\"\" !pw\r\n\"../etc/passwd\"\r\n\"c:x\"\r\n").requests.empty());
}

TEST(RequestLinesTest, PasswordsOfARequest) {
  std::vector<RequestEntry> entries = buildRequestEntries({"A.ZIP !GEHEIM", "A.ZIP", "B.ZIP +1 !X Y"});
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "A.ZIP");
  EXPECT_EQ(requestPasswordOf(entries[0].line), "GEHEIM");
  EXPECT_EQ(requestPasswordOf(entries[1].line), "");
  EXPECT_EQ(entries[2].name, "B.ZIP");  // the update time is no part of the name
  EXPECT_EQ(requestPasswordOf(entries[2].line), "X Y");
  EXPECT_EQ(withoutPassword(entries[2].line), "B.ZIP +1");

  struct Case {
    const char* expected;
    std::string given;
    bool accepted;
  } cases[] = {{"", "", true}, {"", "ANY", true}, {"PW", "PW", true}, {"PW", "", false},
               {"PW", "pw", false}, {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS", true},
               // An over-long password is never cut into a match.
               {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRST", false}};
  for (const Case& c : cases)
    EXPECT_EQ(passwordAccepted(c.expected, c.given), c.accepted) << c.expected << "/" << c.given;
}

// An update request gives a time after the name or after its password; a part that is not
// a whole decimal number that fits leaves a plain request, as it always was.
TEST(RequestLinesTest, UpdateRequestsGiveATimeAfterTheNameOrPassword) {
  struct Case {
    const char* line;
    std::optional<int64_t> time;
    const char* name;
    const char* password;
  } cases[] = {
      {"README.TXT +123", 123, "README.TXT", ""},
      {"README.TXT !PW +123", 123, "README.TXT", "PW"},
      {"README.TXT +123 !PW", 123, "README.TXT", "PW"},
      {"*.ZIP +0", 0, "*.ZIP", ""},
      {"\"WEEKLY REPORT.TXT\" +1772445600", 1772445600, "WEEKLY REPORT.TXT", ""},
      {"\"WEEKLY +5 REPORT.TXT\" !PW +7", 7, "WEEKLY +5 REPORT.TXT", "PW"},
      {"\"WEEKLY REPORT.TXT +9", 9, "WEEKLY REPORT.TXT", ""},
      {"README.TXT", std::nullopt, "README.TXT", ""},
      {"README.TXT +", std::nullopt, "README.TXT +", ""},
      {"README.TXT +12X", std::nullopt, "README.TXT +12X", ""},
      {"README.TXT -123", std::nullopt, "README.TXT -123", ""},
      {"README.TXT +9223372036854775807", INT64_MAX, "README.TXT", ""},
      {"README.TXT +9223372036854775808", std::nullopt, "README.TXT +9223372036854775808", ""},
      {"README.TXT +1 X", std::nullopt, "README.TXT +1 X", ""},
      {"README.TXT !P +1 X", std::nullopt, "README.TXT", "P +1 X"},
  };
  for (const Case& c : cases) {
    std::vector<RequestEntry> entries = buildRequestEntries({c.line});
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(entries[0].newerThan, c.time) << c.line;
    EXPECT_EQ(entries[0].name, c.name) << c.line;
    EXPECT_EQ(requestPasswordOf(entries[0].line), c.password) << c.line;
  }
}

// What the echo shows upper-cased: a DOS 8.3 name or pattern; anything else is echoed as
// the caller wrote it.
TEST(EightThreeName, DosNamesAndPatternsOnly) {
  struct Case {
    const char* name;
    bool eightThree;
  } cases[] = {
      {"README.TXT", true},          {"readme", true},           {"ABCDEFGH.ZIP", true},
      {"*.*", true},                 {"linux*", true},           {"A.", true},
      {"\x9A" "ber.txt", true},     // code page 850
      {"ABCDEFGHI.ZIP", false},      {"A.ZIPX", false},          {"linux-6.1.tar.gz", false},
      {".profile", false},           {"", false},
      {"\xC3\x9C" "ber.txt", false},  // UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(isEightThreeName(c.name), c.eightThree) << c.name;
  EXPECT_EQ(typedName("Linux-6.1.tar.gz +123 !PW"), "Linux-6.1.tar.gz");
}

}  // namespace
}  // namespace ks
