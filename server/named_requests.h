// What the stages answering named requests (magic names, services, request mail) share:
// the entry of the configuration taken apart and the matching of the requests to it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "server/activity_log.h"
#include "server/request_entries.h"

namespace ks {

// Where a named-request stage says what it did: the console, the log, and the refusal
// lines of the report with the text of a wrong password (TEXTPWERROR).
struct NamedRequestOutput {
  plat::Console& console;
  ActivityLog& log;
  std::vector<std::string>& refusals;
  const std::string& passwordRefused;
};

// A SERVICE, REQUESTMAIL or MAGIC entry taken apart.
struct NamedEntry {
  std::string shown;     // the entry up to its password, as the console shows it
  std::string name;      // up to the first blank
  std::string path;      // the program, text file or magic target
  std::string password;  // after " !"; empty when there is none
};
NamedEntry parseNamedEntry(const std::string& entry);

// The text after the first mark in rest, which is cut before the mark; empty, rest as it
// is, when there is no mark.
std::string cutAfter(std::string& rest, const char* mark);

// The request's text as a stage that answered it leaves it: cut before its first " !",
// or before its first blank when it has none.
void cutAnsweredText(RequestEntry& entry);

// Answers every request equal to the entry's name: all of them count as answered, the
// first one the password lets through is shown with the console tag and given to act,
// one with a wrong password is refused. False as soon as act is.
bool answerNamedRequests(const NamedRequestOutput& out, const NamedEntry& named,
                         const char* consoleTag, std::vector<RequestEntry>& entries,
                         const std::function<bool(const RequestEntry&)>& act);

}  // namespace ks
