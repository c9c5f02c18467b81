#include "common/dates.h"

#include "platform/clock.h"

namespace ks {

std::string formatTime(const std::tm& when, const char* format) {
  char buffer[64];
  size_t n = std::strftime(buffer, sizeof buffer, format, &when);
  return std::string(buffer, n);
}

std::string todayText() { return formatTime(plat::localNow(), "%d.%m.%Y"); }
std::string timeText() { return formatTime(plat::localNow(), "%H:%M:%S"); }
std::string stampText() { return formatTime(plat::localNow(), "%Y%m%d.%H%M%S"); }
std::string usDateText() { return formatTime(plat::localNow(), "%m/%d/%y"); }

}  // namespace ks
