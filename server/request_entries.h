// The requests of a run: the request list read and normalised, the distinct requests,
// how each ended, the run's counters and the passwords that come with a request.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ks {

// A request list line is read in pieces of this many bytes; each piece is one request.
constexpr size_t kRequestPieceLength = 79;
// A request password holds at most this many characters; a longer one matches nothing.
constexpr size_t kRequestPasswordLength = 19;

enum class RequestStatus {
  Answered = 1,
  NotFound = 2,
  MaxFiles = 3,
  MaxKilo = 4,
  MaxMinit = 5,
  PassErr = 6,
  NoAccess = 7,
  NoReq = 8,
  // A pattern beyond the number a call compares with long names: the call refuses all of
  // them with one line instead of one each.
  NotSearched = 9,
  // An update request whose file was not written after the time it gives.
  NotNewer = 10,
};

// One distinct request line.
struct RequestEntry {
  std::string line;  // as read, never changed; source of the request password
  std::string text;  // name shown in refusal lines
  std::string name;  // what magic names, services and the index search compare
  std::string typed;  // the line in the case the caller wrote it: for whole names on disk
  bool quoted = false;  // the name was written in quotes: its blanks belong to it
  // An update request (`NAME +<time>`): only a file last written after this UNIX time is
  // sent. None for a plain request.
  std::optional<int64_t> newerThan;
  RequestStatus status = RequestStatus::NotFound;
};

struct RunTotals {
  int answeredFiles = 0;    // every file answered: area, magic, service
  int indexFiles = 0;       // area files only: the file limit
  int64_t limitBytes = 0;   // area files only: the kilobyte and minute limits
  int64_t totalBytes = 0;   // area and magic files: totals and statistics
};

struct RequestLines {
  std::vector<std::string> requests;  // in file order, duplicates kept
  std::vector<std::string> typed;     // the same lines in the case the caller wrote them
  std::vector<std::string> commands;  // lines beginning with "%"
  size_t refused = 0;                 // lines after the first maxLines, skipped unread
};

// Normalises one piece of a request list line in place: control bytes (a carriage return
// inside the line included) become blanks; a comma and what follows go, except inside a
// quoted name. False when the line is dropped: empty, an empty quoted name, or naming a
// drive or directory (":", "\" or "/").
bool normaliseRequestLine(std::string& line);
// The same without upper-casing the line.
bool normaliseRequestLineKeepingCase(std::string& line);
// Reads the request list: its first maxLines requests and commands; the rest is only
// counted, so that a call's memory stays proportional to the lines it examines.
RequestLines readRequestLines(FILE* file, size_t maxLines);
// One entry per distinct line (byte-wise), in the order of first appearance. With typed
// (parallel to requests), lines that are alike upper-cased but name different files on disk
// (UTF-8 names whose letters the code page 850 upper case confuses) stay apart.
std::vector<RequestEntry> buildRequestEntries(const std::vector<std::string>& requests,
                                              const std::vector<std::string>& typed = {});
// The name part of a typed line: before its first blank, without a password.
std::string typedName(const std::string& typedLine);
// The name part of a typed line, folded as whole names on disk are (plat::foldFileName).
std::string typedNameFold(const std::string& typedLine);
// Whether a name (or pattern) is an 8.3 name as DOS writes it: 1 to 8 characters, then
// perhaps a dot and at most 3 more, no second dot, in code page 850 (not UTF-8).
bool isEightThreeName(const std::string& name);

// A request may quote its name to keep the blanks in it: "Weekly Report.txt" !pw. A quote
// that is not closed takes the rest of the line up to its " !" as the name.
bool isQuotedRequest(const std::string& line);
// The time of an update request: a blank, "+" and a UNIX time in decimal digits, at the end
// of the line or before its password (`NAME !PW +<time>`, `NAME +<time> !PW`). None when the
// line has no such part or its number does not fit: the line is then a plain request.
std::optional<int64_t> updateTimeOf(const std::string& line);

// The name a request asks for: of a quoted one what stands between the quotes, otherwise
// the line up to its first " !" and its update time (the index search takes that up to its
// first blank).
std::string requestNameOf(const std::string& line);
// The line up to its first " !" (what the echo and the log show); a quoted name whole, with
// its quotes.
std::string withoutPassword(const std::string& line);
// The text after the first " !" of the line (after a quoted name) up to an update time
// after it; empty without one.
std::string requestPasswordOf(const std::string& line);
// Whether a request with this password may have something protected by expected (already
// trimmed). An empty expected password lets everyone in; an over-long request password
// matches none.
bool passwordAccepted(const std::string& expected, const std::string& requestPassword);

// How a call answers one more request for a magic name, service or request mail.
enum class EntryAnswer { Answer, AnsweredAlready, Refuse };
// What the call has done with such an entry so far.
struct EntryState {
  bool failed = false;    // a wrong password was given: no later one is compared
  bool answered = false;  // sent, started or written once
};
// After the entry's first wrong password every further request is refused without being
// compared, so that a call cannot guess; an accepted request answers once per call.
EntryAnswer answerEntry(EntryState& state, const std::string& expected,
                        const std::string& requestPassword);

}  // namespace ks
