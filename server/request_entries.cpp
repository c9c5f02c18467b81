#include "server/request_entries.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "common/text.h"
#include "platform/code_page.h"
#include "platform/text_file.h"

namespace ks {

namespace {

constexpr char kQuote = '"';
constexpr const char* kPasswordMark = " !";
constexpr const char* kUpdateMark = " +";
constexpr int kDecimalBase = 10;

// The quote that closes a quoted name; npos when the line has none.
size_t closingQuote(const std::string& line) {
  return isQuotedRequest(line) ? line.find(kQuote, 1) : std::string::npos;
}

// Where the text after the name starts: after a closed quoted name, else at the start.
size_t afterName(const std::string& line) {
  size_t close = closingQuote(line);
  return close == std::string::npos ? 0 : close + 1;
}

// An update time in a line: from the blank before its "+" to its last digit.
struct UpdatePart {
  size_t at = std::string::npos;  // npos: the line has none
  int64_t time = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number of text; none when it does not fit.
std::optional<int64_t> decimalValue(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    int digit = c - '0';
    if (value > (std::numeric_limits<int64_t>::max() - digit) / kDecimalBase) return std::nullopt;
    value = value * kDecimalBase + digit;
  }
  return value;
}

UpdatePart updatePartOf(const std::string& line) {
  const size_t from = afterName(line);
  const size_t password = line.find(kPasswordMark, from);
  for (size_t at = line.find(kUpdateMark, from); at != std::string::npos;
       at = line.find(kUpdateMark, at + 1)) {
    const size_t digits = at + std::strlen(kUpdateMark);
    size_t end = digits;
    while (end < line.size() && isDigit(line[end])) ++end;
    // Only a whole trailing part counts: at the end of the line or right before the password.
    if (end == digits || (end != line.size() && end != password)) continue;
    std::optional<int64_t> time = decimalValue(line.substr(digits, end - digits));
    if (!time) return UpdatePart{};
    return UpdatePart{at, *time};
  }
  return UpdatePart{};
}

// The name the index search compares: a quoted one whole, otherwise up to its first blank.
std::string searchedName(const std::string& line) {
  std::string name = requestNameOf(line);
  if (!isQuotedRequest(line)) name.resize(std::min(name.find(' '), name.size()));
  return name;
}

}  // namespace

bool normaliseRequestLineKeepingCase(std::string& line) {
  replaceControlBytes(line);
  trimBoth(line);
  if (line.find_first_of(":\\/") != std::string::npos) return false;
  if (line.empty()) return false;
  size_t comma = line.find(',', afterName(line));
  if (comma != std::string::npos) line.resize(comma);
  return !isQuotedRequest(line) || !requestNameOf(line).empty();
}

bool normaliseRequestLine(std::string& line) {
  if (!normaliseRequestLineKeepingCase(line)) return false;
  upperCaseDe(line);
  return true;
}

RequestLines readRequestLines(FILE* file, size_t maxLines) {
  RequestLines lines;
  std::string line;
  while (plat::readLine(file, line, kRequestPieceLength)) {
    if (!normaliseRequestLineKeepingCase(line)) continue;
    std::string typed = line;
    upperCaseDe(line);
    if (lines.requests.size() + lines.commands.size() >= maxLines) {
      ++lines.refused;
    } else if (line[0] == '%') {
      lines.commands.push_back(line);
    } else {
      lines.requests.push_back(line);
      lines.typed.push_back(typed);
    }
  }
  return lines;
}

std::string typedName(const std::string& typedLine) { return searchedName(typedLine); }

std::string typedNameFold(const std::string& typedLine) {
  return plat::foldFileName(typedName(typedLine));
}

bool isEightThreeName(const std::string& name) {
  constexpr size_t kBaseLength = 8, kExtensionLength = 3;
  const size_t dot = name.find('.');
  const size_t base = std::min(dot, name.size());
  if (base == 0 || base > kBaseLength || plat::isUtf8Beyond7Bit(name)) return false;
  if (dot == std::string::npos) return true;
  return name.size() - dot - 1 <= kExtensionLength && name.find('.', dot + 1) == std::string::npos;
}

std::vector<RequestEntry> buildRequestEntries(const std::vector<std::string>& requests,
                                              const std::vector<std::string>& typed) {
  std::vector<RequestEntry> entries;
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < requests.size(); ++i) {
    const std::string& line = requests[i];
    const std::string& asTyped = i < typed.size() ? typed[i] : line;
    if (line.empty() || !seen.insert(line + '\0' + typedNameFold(asTyped)).second) continue;
    RequestEntry entry;
    entry.line = entry.text = line;
    entry.name = requestNameOf(line);
    entry.quoted = isQuotedRequest(line);
    entry.newerThan = updateTimeOf(line);
    entry.typed = asTyped;
    entries.push_back(entry);
  }
  return entries;
}

bool isQuotedRequest(const std::string& line) { return !line.empty() && line[0] == kQuote; }

std::optional<int64_t> updateTimeOf(const std::string& line) {
  UpdatePart update = updatePartOf(line);
  if (update.at == std::string::npos) return std::nullopt;
  return update.time;
}

std::string requestNameOf(const std::string& line) {
  size_t close = closingQuote(line);
  if (close != std::string::npos) return line.substr(1, close - 1);
  std::string name = withoutPassword(line);
  name.resize(std::min(name.size(), updatePartOf(line).at));
  return isQuotedRequest(line) ? name.substr(1) : name;
}

std::string withoutPassword(const std::string& line) {
  size_t close = closingQuote(line);
  if (close != std::string::npos) return line.substr(0, close + 1);
  size_t mark = line.find(kPasswordMark);
  return mark == std::string::npos ? line : line.substr(0, mark);
}

std::string requestPasswordOf(const std::string& line) {
  size_t mark = line.find(kPasswordMark, afterName(line));
  if (mark == std::string::npos) return std::string();
  const size_t start = mark + std::strlen(kPasswordMark);
  const size_t update = updatePartOf(line).at;
  return line.substr(start, update != std::string::npos && update > mark ? update - start
                                                                          : std::string::npos);
}

bool passwordAccepted(const std::string& expected, const std::string& requestPassword) {
  if (expected.empty()) return true;
  if (requestPassword.size() > kRequestPasswordLength) return false;
  return expected == requestPassword;
}

EntryAnswer answerEntry(EntryState& state, const std::string& expected,
                        const std::string& requestPassword) {
  if (state.failed) return EntryAnswer::Refuse;
  state.failed = !passwordAccepted(expected, requestPassword);
  if (state.failed) return EntryAnswer::Refuse;
  if (state.answered) return EntryAnswer::AnsweredAlready;
  state.answered = true;
  return EntryAnswer::Answer;
}

}  // namespace ks
