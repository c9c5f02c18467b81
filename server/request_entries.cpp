#include "server/request_entries.h"

#include <algorithm>
#include <unordered_set>

#include "common/text.h"
#include "platform/code_page.h"
#include "platform/text_file.h"

namespace ks {

namespace {

constexpr char kQuote = '"';
constexpr const char* kPasswordMark = " !";

// The quote that closes a quoted name; npos when the line has none.
size_t closingQuote(const std::string& line) {
  return isQuotedRequest(line) ? line.find(kQuote, 1) : std::string::npos;
}

// Where the text after the name starts: after a closed quoted name, else at the start.
size_t afterName(const std::string& line) {
  size_t close = closingQuote(line);
  return close == std::string::npos ? 0 : close + 1;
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

std::string typedNameFold(const std::string& typedLine) {
  return plat::foldFileName(searchedName(typedLine));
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
    entry.typed = asTyped;
    entries.push_back(entry);
  }
  return entries;
}

bool isQuotedRequest(const std::string& line) { return !line.empty() && line[0] == kQuote; }

std::string requestNameOf(const std::string& line) {
  if (!isQuotedRequest(line)) return withoutPassword(line);
  size_t close = closingQuote(line);
  if (close != std::string::npos) return line.substr(1, close - 1);
  return withoutPassword(line).substr(1);
}

std::string withoutPassword(const std::string& line) {
  size_t close = closingQuote(line);
  if (close != std::string::npos) return line.substr(0, close + 1);
  size_t mark = line.find(kPasswordMark);
  return mark == std::string::npos ? line : line.substr(0, mark);
}

std::string requestPasswordOf(const std::string& line) {
  size_t mark = line.find(kPasswordMark, afterName(line));
  return mark == std::string::npos ? std::string() : line.substr(mark + 2);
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
