// Magic names: request names that the operator binds to a file, to every file of a
// pattern, or ("#" before the pattern) to the newest file of a pattern. They are answered
// outside the caller's limits.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "server/named_requests.h"
#include "server/request_entries.h"

namespace ks {

struct ServerRun;

// One MAGIC entry, taken apart: upper-cased but for the description; the path is a file or
// a pattern, "#" of the newest mode included.
struct MagicEntry : NamedEntry {
  std::string description;  // letter case as written; empty when the entry has none
  bool pattern = false;     // name or target holds "*" or "?"
};

// Takes an entry apart: the description after its first "$", the rest upper-cased and
// taken apart as the other named entries; the blanks before the password stay shown.
MagicEntry parseMagicEntry(const std::string& written);

// Key of the newest-mode choice from the local last-write time: years since 1980 plus
// 100, month, day, hour and the tens digit of the minute as one decimal number. Files
// written within the same ten minutes have equal keys.
int64_t newestFileKey(const std::tm& modified);

// Answers every request that equals a magic name, entry by entry in configuration order.
void answerMagicNames(ServerRun& run, std::vector<RequestEntry>& entries);

}  // namespace ks
