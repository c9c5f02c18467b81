// Date and time texts of a moment of the local clock.
#pragma once
#include <ctime>
#include <string>

namespace ks {

std::string todayText(const std::tm& when);  // "%d.%m.%Y"
std::string timeText(const std::tm& when);   // "%H:%M:%S"
// "%d.%m.%y", the date of the activity log and of the report macro.
std::string shortDateText(const std::tm& when);

std::string formatTime(const std::tm& when, const char* format);

}  // namespace ks
