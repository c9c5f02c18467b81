// The long-name index of an area kind: beside the three index files, the whole name of
// every main index record as the file is named on disk, and the records sorted by that
// name without regard to case, so that a reader finds the records of a name or of a name's
// start by binary search.
//
// Layout (all integers little-endian, unsigned unless said otherwise):
//
//   header, 48 bytes:
//     0  8  magic "KSLNAME\x1A"
//     8  2  version, 2
//    10  2  flags: bit 0 set when no name holds ":" or "\"; bit 1 set when no record holds
//              its name cut (the scan then reads a record's name only for a match)
//    12  4  record count N, the same as the main index's
//    16  4  offset of the name records (48)
//    20  4  offset of the sorted table (48 + 8 N)
//    24  4  offset of the name bytes (48 + 12 N)
//    28  4  length of the name bytes
//    32  8  size of the main index in bytes, as the run that wrote both left it
//    40  8  last-write time of that main index, nanoseconds since the epoch (signed)
//   N name records, 8 bytes each, in main index order:
//     0  4  offset of the name in the name bytes
//     4  1  length of the name, 1 to 255
//     5  1  flags: bit 0 set when the main index holds the name cut (a long name);
//              bit 1 set when the file was not on disk and the name is as the list wrote it
//     6  2  zero
//   sorted table: N record numbers (0-based), 4 bytes each, ordered by the names
//     upper-cased with upperCaseDe and compared byte-wise; equal names in record order
//   name bytes: the names back to back, in record order, without terminators
//
// The size and time of bytes 32 to 47 tie the file to the main index written with it: a
// main index written since, by another run or another program, no longer has them. Version
// 1 had a 32-byte header without them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/spill_file.h"

namespace ks {

constexpr size_t kLongNameHeaderSize = 48;
constexpr size_t kLongNameRecordSize = 8;
constexpr size_t kSortedEntrySize = 4;
constexpr size_t kLongNameLength = 255;
constexpr char kLongNameMagic[8] = {'K', 'S', 'L', 'N', 'A', 'M', 'E', '\x1A'};
constexpr uint16_t kLongNameVersion = 2;
constexpr uint16_t kNamesPlain = 1;  // header flag: no ":" or "\" in any name
constexpr uint16_t kNoneCut = 2;     // header flag: no record holds its name cut
constexpr uint8_t kNameCut = 1;      // record flag: the main index holds the name cut
constexpr uint8_t kNameAsListed = 2;  // record flag: not found on disk, the list's spelling

struct LongNameHeader {
  char magic[8];
  uint16_t version;
  uint16_t flags;
  uint32_t count;
  uint32_t recordsOffset;
  uint32_t sortedOffset;
  uint32_t namesOffset;
  uint32_t namesLength;
  uint64_t mainSize;
  int64_t mainModifiedNs;
};
static_assert(sizeof(LongNameHeader) == kLongNameHeaderSize, "long-name header is 48 bytes");

// The main index a long-name index belongs to: its size and last-write time.
struct MainIndexStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
};

// What a set's long-name index is to its main index.
enum class LongNameState {
  Fits,          // written with it: used
  Missing,       // none: names as the main index holds them
  OlderVersion,  // written by an older ksutil: not used until the next run
  OtherMainIndex  // not the one written with this main index, or damaged: not used
};

// The state of the long-name index open as file (nullptr: missing) for a main index of
// mainRecords records and the given stamp.
LongNameState longNameState(FILE* file, uint64_t mainRecords, const MainIndexStamp& main);

struct LongNameRecord {
  uint32_t offset;
  uint8_t length;
  uint8_t flags;
  uint16_t reserved;
};
static_assert(sizeof(LongNameRecord) == kLongNameRecordSize, "long-name record is 8 bytes");

void encodeLongNameHeader(const LongNameHeader& header, unsigned char* out);
LongNameHeader decodeLongNameHeader(const unsigned char* in);
void encodeLongNameRecord(const LongNameRecord& record, unsigned char* out);
LongNameRecord decodeLongNameRecord(const unsigned char* in);

// Collects the names of one run and writes the file at its end. Its memory does not grow
// with the number of names: the records, the names and sorted runs of the upper-cased
// names go to temporary files once they pass a few megabytes, and the runs are merged
// into the sorted table at the end, as sort does.
class LongNameWriter {
 public:
  LongNameWriter();
  ~LongNameWriter();
  // name: the whole name as on disk (cut to 255 bytes); cut: whether the main index
  // record holds it shortened; onDisk: false when the name is the list's spelling.
  void add(const std::string& name, bool cut, bool onDisk = true);
  // Writes the whole file, tied to the main index of the stamp (taken once that is
  // complete); false when a write failed, here or to a temporary file.
  bool write(FILE* file, const MainIndexStamp& main);
  // Whether a temporary file could not be made or written.
  bool temporaryFilesFailed() const {
    return records_.failed() || names_.failed() || runs_.failed();
  }
  uint32_t count() const { return count_; }

 private:
  // A name of the chunk being collected: its first eight upper-cased bytes as a number
  // that sorts as they do, where its bytes are, its record number.
  struct Key {
    uint64_t prefix;
    uint32_t offset;
    uint32_t record;
    uint8_t length;
  };
  void sortChunk();
  bool spillChunk();
  bool writeSorted(FILE* file);
  bool mergeRuns(FILE* file);

  plat::SpillFile records_, names_, runs_;
  std::vector<uint64_t> runStarts_;  // where each sorted run begins in runs_
  std::string chunkNames_;           // upper-cased names of the chunk, back to back
  std::vector<Key> chunk_;
  uint32_t count_ = 0;
  bool plain_ = true;
  bool noneCut_ = true;
  bool failed_ = false;
};

// A long-name index opened for reading. A file whose header does not fit the main index
// (other magic, version, count or stamp, sizes that do not add up) is not used.
class LongNameReader {
 public:
  // file stays owned by the caller; mainRecords is the main index's record count, main
  // its size and last-write time. False unless the state is LongNameState::Fits.
  bool open(FILE* file, uint64_t mainRecords, const MainIndexStamp& main);
  bool usable() const { return file_ != nullptr; }
  uint32_t count() const { return header_.count; }
  // Whether every name is free of ":" and "\", so that a name's start is its pattern form's.
  bool namesPlain() const { return (header_.flags & kNamesPlain) != 0; }
  // Whether every record holds its whole name uncut (files written before the flag say no).
  bool noneCut() const { return (header_.flags & kNoneCut) != 0; }
  // The record's name and its flags (kNameCut, kNameAsListed); false when it cannot be read.
  bool name(uint32_t record, std::string& name, uint8_t& flags);
  // The positions first .. last - 1 of the sorted table whose upper-cased names equal key
  // (prefix false) or begin with key (prefix true). False on a read failure.
  bool range(const std::string& key, bool prefix, uint32_t& first, uint32_t& last);
  // The record numbers at positions first .. last - 1, appended to out.
  bool sortedRecords(uint32_t first, uint32_t last, std::vector<uint32_t>& out);
  // The record numbers of range, appended to out in the table's order (equal names in
  // record order).
  bool find(const std::string& key, bool prefix, std::vector<uint32_t>& out);

  // Sequential reading of the name records and names, from record 0 on.
  void rewind();
  bool next(std::string& name, uint8_t& flags);
  // The next record's flags alone; false when the record cannot be read. currentName then
  // reads its name, only where it is needed.
  bool nextRecord(uint8_t& flags);
  bool currentName(const char*& name, size_t& length);

 private:
  bool readAt(uint64_t offset, void* bytes, size_t size);
  bool sortedRecord(uint32_t position, uint32_t& record);
  // -1, 0, 1: the upper-cased name of record against key (only key's length when prefix).
  bool compareAt(uint32_t position, const std::string& key, bool prefix, int& result);

  FILE* file_ = nullptr;
  LongNameHeader header_{};
  std::unordered_map<uint32_t, std::string> foldedAt_;  // upper-cased names by sorted position
  // Sequential reading: blocks of name records and of name bytes.
  std::vector<unsigned char> recordBlock_, nameBlock_;
  uint32_t nextRecord_ = 0, blockFirst_ = 0, blockCount_ = 0;
  LongNameRecord current_{};
  uint64_t nameBlockStart_ = 0;
  size_t nameBlockFilled_ = 0;
};

// upperCaseDe of a name, for the sort order and the comparisons.
std::string foldedName(const std::string& name);

}  // namespace ks
