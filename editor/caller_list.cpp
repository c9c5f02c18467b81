#include "editor/caller_list.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"

namespace ks {

namespace {

unsigned char lowerAscii(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Ascending comparison that ignores the case of A-Z.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
}

std::string part(const std::string& text, int start, int count) {
  std::string piece = midText(text, start, count);
  piece.resize(static_cast<size_t>(count), ' ');
  return piece;
}

// Year, month, day, hours, minutes, seconds of the last request: 14 characters.
std::string lastRequestKey(const CallerRecord& record) {
  std::string date = fieldText(record.lastRequestDate);
  std::string time = fieldText(record.lastRequestTime);
  return part(date, 7, 4) + part(date, 4, 2) + part(date, 1, 2) + part(time, 1, 2) +
         part(time, 4, 2) + part(time, 7, 2);
}

const size_t kDateColumnWidth = 9;  // "Letzt.Req" above it

bool isDigitText(const std::string& text, size_t start, size_t count) {
  for (size_t i = start; i < start + count; ++i)
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The date of the last request in the width of its column: a four-digit year shows its
// last two digits; any other text is cut to the width. The record keeps what it holds.
std::string listedDate(const std::string& date) {
  if (date.size() == 10 && date[2] == '.' && date[5] == '.' && isDigitText(date, 6, 4))
    return date.substr(0, 6) + date.substr(8, 2);
  return date.substr(0, kDateColumnWidth);
}

}  // namespace

std::string listEntry(const CallerRecord& record, int number) {
  char buffer[160];
  std::string date = listedDate(fieldText(record.lastRequestDate));
  std::snprintf(buffer, sizeof buffer, "%-35s %-24s%-10s %-5i%010i",
                fieldText(record.callerName).c_str(), fieldText(record.callerAka).c_str(),
                date.c_str(), record.requestsTotal, number);
  return buffer;
}

int entryRecordNumber(const std::string& entry) {
  if (entry.size() < 10) return 0;
  return readNumber(rightText(entry, 10));
}

std::vector<std::string> buildCallerList(const std::vector<CallerRecord>& records,
                                         SortOrder order) {
  std::vector<std::string> list(1);
  list.reserve(records.size() + 1);
  const size_t keyWidth = 14;
  for (size_t i = 0; i < records.size(); ++i) {
    std::string entry = listEntry(records[i], static_cast<int>(i) + 1);
    if (order == SortOrder::LastRequest) entry = lastRequestKey(records[i]) + entry;
    list.push_back(entry);
  }
  if (order == SortOrder::Alphabetical) {
    std::sort(list.begin(), list.end(), lessIgnoringCase);
  } else {
    std::sort(list.begin() + 1, list.end(),
              [](const std::string& a, const std::string& b) { return lessIgnoringCase(b, a); });
    for (size_t i = 1; i < list.size(); ++i) list[i].erase(0, keyWidth);
  }
  return list;
}

}  // namespace ks
