#include "editor/caller_list.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

CallerRecord caller(const char* name, const char* date, const char* time, int requests = 0) {
  CallerRecord r = emptyCallerRecord();
  setFieldText(r.callerName, name);
  setFieldText(r.callerAka, "2:246/13.1");
  setFieldText(r.lastRequestDate, date);
  setFieldText(r.lastRequestTime, time);
  r.requestsTotal = requests;
  return r;
}

TEST(CallerList, EntryShowsSeventySixColumnsAndHidesTheRecordNumber) {
  std::string entry = listEntry(caller("Hans", "07.03.1999", "12:00:00", 42), 17);
  ASSERT_EQ(entry.size(), 86u);
  EXPECT_EQ(entry, "Hans" + std::string(32, ' ') + "2:246/13.1" + std::string(14, ' ') +
                       "07.03.99   42   0000000017");
  EXPECT_EQ(entryRecordNumber(entry), 17);
  EXPECT_EQ(entryRecordNumber(""), 0);
}

// The date stands under "Letzt.Req" (9 columns) with the count under "Req.Az" two columns on.
TEST(CallerList, DateKeepsToItsColumn) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"18.12.2026", "18.12.26 "},  {"18.12.26", "18.12.26 "}, {"", "         "},
      {"2026-12-18", "2026-12-1"}, {"1.2.2026", "1.2.2026 "}, {"18.12.20ab", "18.12.20a"},
  };
  for (const auto& c : cases) {
    std::string entry = listEntry(caller("Hans", c.stored, "12:00:00", 7), 1);
    EXPECT_EQ(entry.substr(60), std::string(c.shown) + "  7    0000000001") << c.stored;
  }
}

std::vector<std::string> names(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const std::string& entry : list) out.push_back(entry.substr(0, entry.find(' ')));
  return out;
}

TEST(CallerList, SortsByNameWithoutCaseOrByLatestRequestFirst) {
  std::vector<CallerRecord> records = {
      caller("zora", "01.02.2000", "10:00:00"),
      caller("Anna", "31.12.1999", "23:59:59"),
      caller("bernd", "01.02.2000", "10:00:01"),
      caller("Carl", "15.06.2001", "08:00:00"),
      caller("Dora", "", ""),
  };
  std::vector<std::string> alpha = buildCallerList(records, SortOrder::Alphabetical);
  EXPECT_EQ(names(alpha), (std::vector<std::string>{"", "Anna", "bernd", "Carl", "Dora", "zora"}));
  EXPECT_EQ(entryRecordNumber(alpha[1]), 2);
  EXPECT_EQ(entryRecordNumber(alpha[5]), 1);

  std::vector<std::string> latest = buildCallerList(records, SortOrder::LastRequest);
  EXPECT_EQ(names(latest), (std::vector<std::string>{"", "Carl", "bernd", "zora", "Anna", "Dora"}));
  EXPECT_EQ(latest[1].size(), 86u);
  EXPECT_EQ(entryRecordNumber(latest[1]), 4);

  EXPECT_EQ(buildCallerList({}, SortOrder::LastRequest), std::vector<std::string>{""});
}

}  // namespace
}  // namespace ks
