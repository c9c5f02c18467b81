// No-request times and CrazyHour windows, decided once per run at the time of the call.
#pragma once
#include <ctime>
#include <string>
#include <vector>

namespace ks {

struct TimeWindows {
  int minutes = 0;  // time of day of the check, 0..1439
  bool crazyActive = false;
  double filesFactor = 0, minutesFactor = 0, kilobytesFactor = 0;
};

// HH:MM by fixed positions: hours from characters 1-2, minutes from 4-5.
int readClockTime(const std::string& text);
// A decimal number with an optional fraction from the start of text.
double readDecimal(const std::string& text);

// The time of day of a moment in minutes, 0..1439.
int minutesOf(const std::tm& when);
// Whether the minutes fall into one of the NOREQTIME windows ("HH:MM HH:MM"), both ends
// included.
bool inNoRequestTime(const std::vector<std::string>& windows, int minutes);
// Finds the first CRAZYHOUR entry ("HH:MM HH:MM day files minutes kilobytes", day 1 for
// Sunday or "*") that applies at the windows' minutes on the day of now; its factors go
// into the windows. False when none applies.
bool checkCrazyHour(const std::vector<std::string>& entries, const std::tm& now,
                    TimeWindows& windows);

}  // namespace ks
