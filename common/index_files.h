// Records of the three area index files (main, path and description index), their
// little-endian encoding, and the reader and writer the index builder and the server share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/long_name_index.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace ks {

constexpr size_t kIndexEntrySize = 36;
constexpr size_t kPathEntrySize = 124;
constexpr size_t kNameField = 16;
constexpr size_t kPathField = 100;
constexpr size_t kPasswordField = 20;
constexpr size_t kPlainNameLength = 12;      // name of an entry in the area directory
constexpr size_t kDirectoryNameLength = 13;  // name of an entry that names its directory
constexpr size_t kMaxDescLength = 2042;
// A description read from an index holds at most this many bytes, whatever length its
// record gives (an index of another build), for the report and the TIC file as for the
// BBS list.
constexpr size_t kMaxDescReadLength = 2047;

// Main index record.
struct IndexEntry {
  char name[kNameField];
  int32_t pathNumber;   // 1-based number of the PathEntry with the file's directory
  int32_t entryNumber;  // 1-based position of this record
  int16_t cdFlag;       // 1 written by a CD run, 0 by a hard-disk run
  int16_t reserved1;
  int32_t descOffset;  // offset of the description in the description index
  int16_t descLength;  // 0 for none
  int16_t reserved2;
};
static_assert(sizeof(IndexEntry) == kIndexEntrySize, "main index record is 36 bytes");

// Path index record.
struct PathEntry {
  char path[kPathField];  // ends with a backslash
  char password[kPasswordField];
  int32_t accessLevel;  // 1, 2 or 3
};
static_assert(sizeof(PathEntry) == kPathEntrySize, "path index record is 124 bytes");

// Text of a fixed-width field: up to its zero byte, at most width bytes.
std::string fieldText(const char* field, size_t width);
// Stores text zero-terminated and zero-padded, cut to width - 1 bytes.
void setField(char* field, size_t width, const std::string& text);

// Whether a name or path from a list or an index has a ".." component (between
// backslashes, slashes, a drive colon or the ends): such a name would leave the directory
// it is meant to stand in.
bool climbsOut(const std::string& name);
// Whether a directory from an index has a ".." component after a named one (SUB\..\..\X):
// it would leave the directory it has entered. A leading one (..\FILES\, a directory the
// configuration names relative to the current one) does not.
bool climbsBack(const std::string& directory);
// Whether a name from an index is one name, without a separator ("\" or "/").
bool isSingleName(const std::string& name);

void encodeIndexEntry(const IndexEntry& entry, unsigned char* out);
IndexEntry decodeIndexEntry(const unsigned char* in);
void encodePathEntry(const PathEntry& entry, unsigned char* out);
PathEntry decodePathEntry(const unsigned char* in);

// Reads the next main index record; false when no whole record is left.
bool readIndexEntry(FILE* mainIndex, IndexEntry& entry);
// Reads path entry number (1-based); false when there is no such whole record.
bool readPathEntry(FILE* pathIndex, int32_t number, PathEntry& entry);
// The description of an entry, control bytes as blanks (an index may come from an older
// build), at most kMaxDescReadLength bytes; empty when it cannot be read completely.
std::string readDescription(FILE* descIndex, const IndexEntry& entry);

// What a run or an area put into the index: file entries, of them the names longer than
// the main index holds, and those listed but not found on disk.
struct IndexCounts {
  int files = 0;
  int longNames = 0;
  int notOnDisk = 0;
};
IndexCounts operator-(const IndexCounts& after, const IndexCounts& before);

// Told of each path and file entry a writer adds, in the order they are added.
class IndexListener {
 public:
  virtual ~IndexListener() = default;
  virtual void pathAdded(int32_t number, const std::string& directory) = 0;
  // wholeName as on disk, or as the list wrote it when onDisk is false.
  virtual void fileAdded(int32_t pathNumber, const std::string& wholeName,
                         const std::string& description, bool onDisk) = 0;
};

// Appends records to the three files of one run. Counters and the running description
// total start at 0 and run on across areas.
class IndexWriter {
 public:
  IndexWriter(FILE* mainIndex, FILE* pathIndex, FILE* descIndex, bool cd)
      : main_(mainIndex), path_(pathIndex), desc_(descIndex), cd_(cd) {}

  // Appends a path entry and returns its number. Texts longer than their fields are cut.
  int32_t addPathEntry(const std::string& directory, const std::string& password, int accessLevel);
  // Appends a file entry and its description (cut to kMaxDescLength bytes). A description
  // that would carry the running total past what a record can address is left out.
  void addFileEntry(const std::string& name, int32_t pathNumber, const std::string& description);
  // The same, with the whole name for the long-name index when one is kept: as on disk,
  // or as the list wrote it when onDisk is false.
  void addFileEntry(const std::string& name, const std::string& wholeName, int32_t pathNumber,
                    const std::string& description, bool onDisk = true);
  // Keeps the whole names of the entries added from now on.
  void keepLongNames(LongNameWriter* longNames) { longNames_ = longNames; }
  // Tells the listener of the entries added from now on.
  void tell(IndexListener* listener) { listener_ = listener; }

  uint32_t descTotal() const { return descTotal_; }
  // The entries added so far.
  const IndexCounts& counts() const { return counts_; }
  // Whether a write to one of the files failed.
  bool failed() const { return failed_; }

 private:
  void write(FILE* file, const void* bytes, size_t size);

  FILE* main_;
  FILE* path_;
  FILE* desc_;
  bool cd_;
  LongNameWriter* longNames_ = nullptr;
  IndexListener* listener_ = nullptr;
  int32_t pathCount_ = 0;
  int32_t entryCount_ = 0;
  uint32_t descTotal_ = 0;
  IndexCounts counts_;
  bool failed_ = false;
};

// The long-name index beside a main index that no keyword names: the main index's native
// path with ".lng" appended. Empty when the main index's path does not resolve.
std::string derivedLongIndexName(const plat::FileTable& files, const std::string& mainIndexText);

// The long-name index of a set: the configured one, or the one beside the main index when
// none is configured.
std::string longIndexName(const plat::FileTable& files, const std::string& mainIndexText,
                          const std::string& configured);
// The stamp a long-name index written with this main index holds.
MainIndexStamp mainIndexStamp(const plat::FileInfo& mainIndex);
// Opens the long-name index named longIndexText into reader when it belongs to the open
// main index; returns the open file, nullptr when there is none or it does not belong.
FILE* openLongNames(plat::FileTable& files, const std::string& longIndexText, FILE* mainIndex,
                    LongNameReader& reader);
// The state of the long-name index of a set. Missing, too, when the main index cannot be
// read: that is a fault of its own.
LongNameState longNameIndexState(const plat::FileTable& files, const std::string& mainIndexText,
                                 const std::string& configured);

// The lock that makes the three index files of a kind change together for a reader. It
// is the lock file named like the main index with ".lock" appended, created when
// missing. The builder holds it exclusively while it renames the new files into place;
// a reader holds it shared while it opens the three files. Taking it waits; when the
// lock file cannot be made or locked, held() is false and the caller goes on without it.
class IndexSetLock {
 public:
  IndexSetLock(plat::FileTable& files, const std::string& mainIndexText, plat::Lock kind);
  ~IndexSetLock();
  bool held() const;

 private:
  plat::FileLock lock_;
};

}  // namespace ks
