#include "server/magic_names.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(MagicEntry, DescriptionKeepsItsCaseTheRestIsUpperCased) {
  struct Case {
    const char* written;
    const char* shown;
    const char* name;
    const char* target;
    const char* password;
    const char* description;
    bool pattern;
  } cases[] = {
      {"files C:\\Lists\\AllFiles.zip !geheim $Die Liste  ", "FILES C:\\LISTS\\ALLFILES.ZIP",
       "FILES", "C:\\LISTS\\ALLFILES.ZIP", "GEHEIM", "Die Liste  ", false},
      {"NEW   #/srv/fido/lists/*.zip   $\t Neu", "NEW   #/SRV/FIDO/LISTS/*.ZIP", "NEW",
       "#/SRV/FIDO/LISTS/*.ZIP", "", "Neu", true},
      {"N?W C:\\X.ZIP", "N?W C:\\X.ZIP", "N?W", "C:\\X.ZIP", "", "", true},
      {"LONELY !pw", "LONELY", "LONELY", "", "PW", "", false},
      {"A.ZIP x.zip $desc !not a password", "A.ZIP X.ZIP", "A.ZIP", "X.ZIP", "",
       "desc !not a password", false},
      {"\x84rger C:\\\x84.ZIP", "\x8ERGER C:\\\x8E.ZIP", "\x8ERGER", "C:\\\x8E.ZIP", "", "", false},
  };
  for (const Case& c : cases) {
    MagicEntry m = parseMagicEntry(c.written);
    EXPECT_EQ(m.shown, c.shown) << c.written;
    EXPECT_EQ(m.name, c.name) << c.written;
    EXPECT_EQ(m.path, c.target) << c.written;
    EXPECT_EQ(m.password, c.password) << c.written;
    EXPECT_EQ(m.description, c.description) << c.written;
    EXPECT_EQ(m.pattern, c.pattern) << c.written;
  }
}

std::tm at(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

TEST(NewestFileKey, TenMinutesShareAKeyLaterTimesRankHigher) {
  EXPECT_EQ(newestFileKey(at(2026, 3, 2, 10, 0)), newestFileKey(at(2026, 3, 2, 10, 9)));
  EXPECT_LT(newestFileKey(at(2026, 3, 2, 10, 9)), newestFileKey(at(2026, 3, 2, 10, 10)));
  EXPECT_LT(newestFileKey(at(2026, 3, 2, 23, 59)), newestFileKey(at(2026, 3, 3, 0, 0)));
  EXPECT_LT(newestFileKey(at(1999, 12, 31, 23, 59)), newestFileKey(at(2000, 1, 1, 0, 0)));
  EXPECT_LT(newestFileKey(at(2026, 9, 30, 0, 0)), newestFileKey(at(2026, 10, 1, 0, 0)));
  EXPECT_GT(newestFileKey(at(1980, 1, 1, 0, 0)), 0);  // above the starting best key
}

}  // namespace
}  // namespace ks
