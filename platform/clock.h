// Local time and sleeping.
#pragma once
#include <ctime>

namespace plat {

std::tm localNow();
std::time_t secondsNow();
void sleepMs(int milliseconds);

}  // namespace plat
