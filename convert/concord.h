// Concord's FAREAS.DAT: records of 391 bytes with length-prefixed texts for the area name,
// directory and list name; the CON2KST2 converter.
#pragma once
#include <string>
#include <vector>

#include "convert/converter_run.h"

namespace ks {

constexpr size_t kConcordRecordSize = 391;

enum class ConcordRecord { Area, NoDirectory, Damaged };

struct ConcordArea {
  std::string name;
  std::string directory;
  std::string listName;
};

// A record whose directory has length 0 is NoDirectory; one with a length that reaches
// past the end of the record is Damaged.
ConcordRecord decodeConcordArea(const unsigned char* record, ConcordArea& area);

// Runs CON2KST2; returns the exit code.
int runCon2kst2(const std::vector<std::string>& args, ConverterRun& run);

}  // namespace ks
