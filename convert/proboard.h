// ProBoard's FILECFG.PRO: records of 266 bytes with the area name, list name, directory
// and the hard-disk or CD mark; the PB2KST2 converter.
#pragma once
#include <string>
#include <vector>

#include "convert/converter_run.h"

namespace ks {

constexpr size_t kProBoardRecordSize = 266;

struct ProBoardArea {
  std::string name;
  std::string listName;
  std::string directory;
  int kind = 0;  // 0 hard disk, 1 CD, anything else is neither
};

// Texts end at their zero byte, at the latest where the next field begins.
ProBoardArea decodeProBoardArea(const unsigned char* record);

// Runs PB2KST2; returns the exit code.
int runPb2kst2(const std::vector<std::string>& args, ConverterRun& run);

}  // namespace ks
