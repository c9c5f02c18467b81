#include "server/time_windows.h"

#include "common/text.h"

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

int minutesOf(const std::tm& when) { return when.tm_hour * 60 + when.tm_min; }

bool inNoRequestTime(const std::vector<std::string>& windows, int minutes) {
  for (const std::string& entry : windows) {
    int start = readClockTime(entry);
    std::string tail = rightText(entry, findText(entry, " "));
    trimLeft(tail);
    int end = readClockTime(tail);
    if (start <= minutes && minutes <= end) return true;
  }
  return false;
}

bool checkCrazyHour(const std::vector<std::string>& entries, const std::tm& now,
                    TimeWindows& w) {
  int today = now.tm_wday + 1;  // Sunday is day 1
  for (const std::string& entry : entries) {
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
      return true;
    }
  }
  return false;
}

}  // namespace ks
