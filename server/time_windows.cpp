#include "server/time_windows.h"

#include "common/text.h"
#include "server/server_run.h"

namespace ks {

namespace {

// Splits off the text before the first blank; the remainder loses its leading blanks.
std::string nextField(std::string& rest) {
  size_t blank = rest.find(' ');
  std::string field = rest.substr(0, blank);
  if (blank == std::string::npos) {
    rest.clear();
  } else {
    rest.erase(0, blank + 1);
    size_t start = rest.find_first_not_of(' ');
    rest.erase(0, start == std::string::npos ? rest.size() : start);
  }
  return field;
}

}  // namespace

int readClockTime(const std::string& text) {
  return readNumber(leftText(text, 2)) * 60 + readNumber(midText(text, 4, 2));
}

double readDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
      value += (text[i] - '0') * scale;
  }
  return negative ? -value : value;
}

void currentMinutes(ServerRun& run) {
  run.windows.minutes = run.now.tm_hour * 60 + run.now.tm_min;
}

bool inNoRequestTime(ServerRun& run) {
  for (const std::string& entry : run.cfg.noReqTime) {
    int start = readClockTime(entry);
    std::string tail = rightText(entry, findText(entry, " "));
    trimLeft(tail);
    int end = readClockTime(tail);
    if (start <= run.windows.minutes && run.windows.minutes <= end) {
      run.windows.noRequest = true;
      return true;
    }
  }
  return false;
}

void checkCrazyHour(ServerRun& run) {
  int today = run.now.tm_wday + 1;  // Sunday is day 1
  TimeWindows& w = run.windows;
  for (const std::string& entry : run.cfg.crazyHour) {
    std::string rest = entry;
    int start = readClockTime(nextField(rest));
    int end = readClockTime(nextField(rest));
    std::string day = nextField(rest);
    w.filesFactor = readDecimal(nextField(rest));
    w.minutesFactor = readDecimal(nextField(rest));
    w.kilobytesFactor = readDecimal(rest);
    bool dayMatches = day == "*" || readNumber(day) == today;
    if (start <= w.minutes && w.minutes <= end && dayMatches) {
      w.crazyActive = true;
      run.log.write("CrazyHour Limits veraendert", LogClass::Event);
      return;
    }
  }
}

}  // namespace ks
