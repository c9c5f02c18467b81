#include "common/dates.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace ks {
namespace {

TEST(Dates, TextsHaveTheirFixedShapes) {
  std::tm when{};
  when.tm_year = 99;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 6;
  EXPECT_EQ(formatTime(when, "%d.%m.%Y"), "07.03.1999");
  EXPECT_EQ(formatTime(when, "%Y%m%d.%H%M%S"), "19990307.040506");
  EXPECT_EQ(formatTime(when, "%m/%d/%y"), "03/07/99");
  EXPECT_EQ(todayText(when), "07.03.1999");
  EXPECT_EQ(timeText(when), "04:05:06");
  EXPECT_EQ(shortDateText(when), "07.03.99");
}

}  // namespace
}  // namespace ks
