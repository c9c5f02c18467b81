// The area list the converters write: one area line per converted area, CR LF line ends,
// and a final empty line. Directory and list name are written exactly as the source holds them.
#pragma once
#include <cstdio>
#include <string>

#include "platform/console.h"

namespace ks {

// "HD A " or "CD A ", the directory, one blank, the list name, CR LF.
std::string areaListLine(bool cd, const std::string& directory, const std::string& listName);

// The line that ends the area list.
inline const char* areaListEnd() { return "\r\n"; }

// The progress line: the pass text, the record number and area name in high intensity,
// the rest of the line cleared, the cursor back at the line start.
std::string progressLine(const char* passText, long recordNumber, const std::string& areaName);

}  // namespace ks
