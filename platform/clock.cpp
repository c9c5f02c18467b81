#include "platform/clock.h"

#include <time.h>

namespace plat {

std::time_t secondsNow() { return std::time(nullptr); }

std::tm localNow() { return localTimeOf(secondsNow()); }

std::tm localTimeOf(std::time_t when) {
  std::tm result{};
  localtime_r(&when, &result);
  return result;
}

void sleepMs(int milliseconds) {
  if (milliseconds <= 0) return;
  struct timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace plat
