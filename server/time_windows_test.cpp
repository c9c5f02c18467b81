#include "server/time_windows.h"

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

namespace ks {
namespace {

class TimeWindowsTest : public RunFixture {
 protected:
  bool refusedAt(const std::vector<std::string>& windows, const char* clock) {
    fresh();
    run_->cfg.noReqTime = windows;
    run_->windows.minutes = readClockTime(clock);
    return inNoRequestTime(run_->cfg.noReqTime, run_->windows.minutes);
  }
};

TEST_F(TimeWindowsTest, NoRequestWindowsIncludeBothEnds) {
  struct Case {
    std::vector<std::string> windows;
    const char* clock;
    bool refused;
  } cases[] = {
      {{"22:00 23:30"}, "22:00", true},
      {{"22:00 23:30"}, "23:30", true},
      {{"22:00 23:30"}, "23:31", false},
      {{"22:00 23:30"}, "21:59", false},
      {{"23:00 01:00"}, "23:30", false},  // across midnight never matches
      {{"23:00 01:00"}, "00:30", false},
      {{"23:00 23:59", "00:00 01:00"}, "23:30", true},
      {{"23:00 23:59", "00:00 01:00"}, "00:59", true},
      {{"23:00 23:59", "00:00 01:00"}, "01:01", false},
      {{"05:00   06:00"}, "05:30", true},
      {{"0500"}, "00:00", false},
      {{}, "12:00", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refusedAt(c.windows, c.clock), c.refused) << c.clock << " " << c.windows.size();
}

TEST(ReadNumbers, ClockTimesAndFactorsByPosition) {
  EXPECT_EQ(readClockTime("08:05"), 485);
  EXPECT_EQ(readClockTime("8:05"), 8 * 60 + 5);  // minutes are characters 4 and 5
  EXPECT_EQ(readClockTime(""), 0);
  EXPECT_DOUBLE_EQ(readDecimal("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(readDecimal("2 x"), 2.0);
  EXPECT_DOUBLE_EQ(readDecimal("0.5abc"), 0.5);
  EXPECT_DOUBLE_EQ(readDecimal("x"), 0.0);
}

}  // namespace
}  // namespace ks
