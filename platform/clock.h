// Local time and sleeping.
#pragma once
#include <ctime>

namespace plat {

std::tm localNow();
// The local date and time of a moment, e.g. a file's last write.
std::tm localTimeOf(std::time_t when);
std::time_t secondsNow();
void sleepMs(int milliseconds);

}  // namespace plat
