// Description lists of the file areas: reading a list, forming entries from entry lines and
// continuation lines, and taking name, directory and description from each entry.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "indexer/area_line.h"
#include "indexer/area_lists.h"
#include "common/index_files.h"
#include "indexer/ksutil_config.h"
#include "platform/console.h"
#include "platform/files.h"

namespace ks {

constexpr size_t kListLineLength = 2039;
constexpr size_t kContinuedLength = 2041;  // entry text plus continuation, before the blank

// Reads the kept lines of a list: the first 2039 bytes of each (the rest of a longer line
// is dropped), cut at a zero byte, trailing blanks removed; empty lines and lines
// beginning with "-" and 0xEB are dropped.
void readDescriptionList(FILE* file, std::vector<std::string>& lines);

// One entry as it goes into the index.
struct ListEntry {
  std::string name;       // upper case, cut to what the main index holds
  std::string wholeName;  // the name as written in the list, up to 255 bytes
  std::string directory;  // empty for an entry in the area directory
  std::string description;
};

class DescriptionExtractor {
 public:
  // settings.continuation must already hold the blank that the run adds.
  explicit DescriptionExtractor(const KsutilSettings& settings);

  bool isContinuation(const std::string& line) const {
    return !line.empty() && member_[static_cast<unsigned char>(line[0])];
  }
  // Forms the entries of a list and hands each complete entry text to emit. Continuation
  // lines before the first entry line are dropped.
  void formEntries(const std::vector<std::string>& lines,
                   const std::function<void(std::string&)>& emit) const;
  // Takes name, directory and description from an entry text; false when the entry has no
  // blank or no file name. "/" separates directories like "\". A name token longer than
  // 12 characters is a long name: its description starts at the first non-blank after it.
  bool extractEntry(std::string& text, ListEntry& entry) const;

 private:
  void stripContinuation(std::string& line) const;

  const KsutilSettings& settings_;
  bool member_[256] = {};
};

// What every area of a run is indexed with.
struct AreaRun {
  const KsutilSettings& settings;
  const AreaLists& lists;  // never indexed as files of an area
  plat::FileTable& files;
  plat::Console& console;
  IndexWriter& writer;
  // Absolute native paths of files the run writes itself, never indexed from a directory;
  // a path beginning with one of them and ".tmp" is a temporary file of it.
  const std::vector<std::string>& generated;
};

// Processes one area line: its path entry, its list and the entries of the list. False when
// the area could not be indexed as its line says: its list could not be read, or a directory
// of an area indexed from its directory could not be read (both are named on the console;
// the rest of the area is indexed).
bool processArea(const AreaLine& area, const AreaRun& run);

}  // namespace ks
