// Date and time texts of the local clock.
#pragma once
#include <ctime>
#include <string>

namespace ks {

std::string todayText();   // "%d.%m.%Y"
std::string timeText();    // "%H:%M:%S"
std::string stampText();   // "%Y%m%d.%H%M%S"
std::string usDateText();  // "%m/%d/%y"

std::string formatTime(const std::tm& when, const char* format);

}  // namespace ks
