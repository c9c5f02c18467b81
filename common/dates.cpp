#include "common/dates.h"

namespace ks {

std::string formatTime(const std::tm& when, const char* format) {
  char buffer[64];
  size_t n = std::strftime(buffer, sizeof buffer, format, &when);
  return std::string(buffer, n);
}

std::string todayText(const std::tm& when) { return formatTime(when, "%d.%m.%Y"); }
std::string timeText(const std::tm& when) { return formatTime(when, "%H:%M:%S"); }
std::string shortDateText(const std::tm& when) { return formatTime(when, "%d.%m.%y"); }

}  // namespace ks
