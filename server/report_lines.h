// The lines of the report's table of answered requests and of the refusals of the stages
// outside the area indexes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/translation.h"
#include "server/output_buffers.h"

namespace ks {

// Texts of the name column, in its 12 characters in every language: what is refused for
// the request list as a whole, and what a mail request sends in place of a file.
constexpr const char* kRequestListName = plat::trMark("Requestliste");
constexpr const char* kNoFileName = plat::trMark("Entfaellt");

// A row of the report tables: the name left-aligned in its column of 12 characters, then
// rest. A longer name stands whole on a line of its own, and the row below it keeps the
// name column blank, so that the columns after it line up with every other row.
std::string tableRow(const std::string& name, const std::string& rest);
// A line of the answered table: the name column, the size right-aligned in 9 characters,
// two blanks and the text. A name from disk is shown in code page 850 (plat::toCp850).
std::string sizedLine(const std::string& name, int64_t size, const std::string& text);
// A line of the refusals of these stages: the name column, two blanks and the text.
std::string extraRefusalLine(const std::string& name, const std::string& text);

// The report lines of a delivered file: name, size and the description, in code page 850,
// cut into pieces of at most 54 characters at blanks.
void addDescribedFileLines(ReportBuffer& report, const std::string& name, int64_t size,
                           const std::string& description);

}  // namespace ks
