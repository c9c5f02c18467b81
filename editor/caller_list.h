// The list of callers shown by the editor: entry 0 empty, entries 1 to N one display line
// per record, sorted by name or by last request. Each line ends with the hidden ten-digit
// record number that ties it to its record.
#pragma once
#include <string>
#include <vector>

#include "common/caller_record.h"

namespace ks {

enum class SortOrder { Alphabetical, LastRequest };

constexpr int kListEntryShown = 76;

// "%-35s %-24s%-10s %-5i%010i" of name, address, last request date, total requests and
// the record number.
std::string listEntry(const CallerRecord& record, int number);

// The record number at the end of an entry; 0 when there is none.
int entryRecordNumber(const std::string& entry);

// Entries 0 to N for the records (record i + 1 is records[i]).
std::vector<std::string> buildCallerList(const std::vector<CallerRecord>& records, SortOrder order);

}  // namespace ks
