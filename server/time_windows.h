// No-request times and CrazyHour windows, decided once per run at the time of the call.
#pragma once
#include <string>
#include <vector>

namespace ks {

struct ServerRun;

struct TimeWindows {
  int minutes = 0;  // time of day of the check, 0..1439
  bool noRequest = false;
  bool crazyActive = false;
  double filesFactor = 0, minutesFactor = 0, kilobytesFactor = 0;
};

// HH:MM by fixed positions: hours from characters 1-2, minutes from 4-5.
int readClockTime(const std::string& text);
// A decimal number with an optional fraction from the start of text.
double readDecimal(const std::string& text);

void currentMinutes(ServerRun& run);
bool inNoRequestTime(ServerRun& run);
void checkCrazyHour(ServerRun& run);

}  // namespace ks
