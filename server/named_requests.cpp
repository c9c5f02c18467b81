#include "server/named_requests.h"

#include "common/text.h"
#include "server/report_lines.h"

namespace ks {

namespace {

void refusePassword(const NamedRequestOutput& out, const std::string& name) {
  out.refusals.push_back(extraRefusalLine(name, out.passwordRefused));
  out.log.write(name, LogClass::PasswordError);
  out.console.print("\nPassErr  %s", name.c_str());
}

}  // namespace

std::string cutAfter(std::string& rest, const char* mark) {
  size_t at = rest.find(mark);
  if (at == std::string::npos) return std::string();
  std::string after = rest.substr(at + std::string(mark).size());
  rest.resize(at);
  return after;
}

NamedEntry parseNamedEntry(const std::string& entry) {
  NamedEntry parsed;
  std::string rest = entry;
  parsed.password = cutAfter(rest, " !");
  trimRight(rest);
  parsed.shown = rest;
  size_t blank = rest.find(' ');
  parsed.name = rest.substr(0, blank);
  if (blank != std::string::npos) {
    parsed.path = rest.substr(blank + 1);
    trimBoth(parsed.path);
  }
  return parsed;
}

void cutAnsweredText(RequestEntry& entry) {
  size_t mark = entry.text.find(" !");
  if (mark == std::string::npos) mark = entry.text.find(' ');
  if (mark != std::string::npos) entry.text.resize(mark);
}

bool answerNamedRequests(const NamedRequestOutput& out, const NamedEntry& named,
                         const char* consoleTag, std::vector<RequestEntry>& entries,
                         const std::function<bool(const RequestEntry&)>& act) {
  if (named.name.empty()) return true;
  EntryState state;
  for (RequestEntry& entry : entries) {
    if (entry.name != named.name) continue;
    entry.status = RequestStatus::Answered;
    cutAnsweredText(entry);
    EntryAnswer answer = answerEntry(state, named.password, requestPasswordOf(entry.line));
    if (answer == EntryAnswer::AnsweredAlready) continue;
    out.console.print("%s%s", consoleTag, named.shown.c_str());
    if (answer == EntryAnswer::Refuse)
      refusePassword(out, named.name);
    else if (!act(entry))
      return false;
  }
  return true;
}

}  // namespace ks
