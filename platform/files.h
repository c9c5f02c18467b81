// The program's files: paths resolved through the drive map, and a table of every file
// the program has open so that all of them can be closed and counted at once. The
// case-insensitive lookup reads a directory again only when it changed; the table's own
// creates, renames, copies and removals are noted in what it read instead.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace plat {

struct FileInfo {
  int64_t size = 0;
  std::time_t modified = 0;
  int64_t modifiedNs = 0;  // the same last-write time in nanoseconds since the epoch
  bool isDirectory = false;
  bool isRegular = false;  // a regular file, or a link to one
};

struct DirEntry {
  std::string name;
  FileInfo info;
};

enum class Lock { None, Shared, Exclusive };

// A file created under a name that must not exist yet: the file, or nullptr and whether
// that was because the name is taken.
struct NewFile {
  FILE* file = nullptr;
  bool nameTaken = false;
};

class FileTable {
 public:
  FileTable() = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();

  DriveMap drives;

  // Native form of a path text (never empty); none when it cannot be resolved (an empty
  // text, an unmapped drive).
  std::optional<std::string> native(const std::string& text) const;
  // The same for text, the upper-cased form of written: written as it stands when that
  // exists, found with one lookup.
  std::optional<std::string> native(const std::string& written, const std::string& text) const;
  // A configured path: text, upper-cased from written, is resolved as above on its first
  // use and its native form kept for every later use of the same text.
  void keepResolved(const std::string& written, const std::string& text);
  // Path as messages show it: native when it resolves, otherwise as written; control
  // bytes shown as blanks.
  std::string shown(const std::string& text) const;
  // Native form made absolute against the current directory, for paths that another
  // program (the mailer) opens from wherever it runs.
  std::string absolute(const std::string& text) const;

  // fopen modes ("r", "w", "a", "rb", "wb", "ab", "r+b"); nullptr on failure. A directory
  // is never opened, and opening for reading never waits.
  FILE* open(const std::string& text, const char* mode);
  // Creates a file that must not exist yet (mode "w", "wb" or "w+b").
  NewFile openNew(const std::string& text, const char* mode);
  // Opens and takes a non-blocking advisory lock; fails at once when the lock is taken.
  // Checks afterwards that the locked file is still the one at the path.
  FILE* openLocked(const std::string& text, const char* mode, Lock lock);
  // Closes a file of the table; false when the close reported an error (data not
  // written) or the file was no longer open (closeAll closed it).
  bool close(FILE*& file);
  // Writes the file's buffered data and makes the system put it on the disk.
  static bool sync(FILE* file);
  int closeAll();
  size_t openCount() const { return open_.size(); }

  bool remove(const std::string& text);
  bool rename(const std::string& from, const std::string& to);
  // Copies byte for byte, replacing the target.
  bool copy(const std::string& from, const std::string& to);
  bool makeDirectory(const std::string& text);
  // Removes an empty directory.
  bool removeDirectory(const std::string& text);
  bool stat(const std::string& text, FileInfo& info) const;
  // Entries of a directory (without "." and ".."), sorted by name; empty on failure.
  std::vector<DirEntry> list(const std::string& directoryText) const;

  const DirectoryCache& directories() const { return directories_; }

 private:
  bool made(const std::string& text) const;

  struct Kept {
    std::string written;
    bool resolved = false;
    std::optional<std::string> native;
  };

  std::vector<FILE*> open_;
  mutable DirectoryCache directories_;
  mutable std::map<std::string, Kept> kept_;  // configured paths and made files, by text
};

// Opens a native path (used as it stands) outside the table, as FileTable::open does;
// the caller closes it with fclose.
FILE* openNative(const std::string& path, const char* mode);
// Opens a native path read-only without waiting (a pipe without a writer) and with
// close-on-exec; -1 for a directory or on failure.
int openForReading(const std::string& path);
// Size, kind and last-write time of an open file, the time as the kernel keeps it even
// where the process is shown a faked clock; false unless it is a regular file.
bool regularOpenFile(FILE* file, FileInfo& info);
// Size, kind and last-write time of a name (or relative path) in the open directory (a
// descriptor; AT_FDCWD for the current one), links followed, the time as the kernel keeps
// it, as regularOpenFile gives it; false when there is nothing at the path.
bool statAt(int directory, const std::string& name, FileInfo& info);
// Whether the native path (used as it stands, without name lookup) is a regular file that
// opens for reading; its size and date go into info.
bool readableNative(const std::string& path, FileInfo& info);
// Whether this process, as its effective user, may use the native path in every way of
// mode: kMayRead, kMayWrite and kMayExecute combined.
constexpr int kMayRead = 4, kMayWrite = 2, kMayExecute = 1;
bool mayUse(const std::string& path, int mode);
// Reads size bytes at offset of an open file, without moving its position or using its
// buffer; false unless all of them were read.
bool readAt(FILE* file, uint64_t offset, void* bytes, size_t size);
// A name in a native directory ("" for the current one).
std::string nativeJoin(const std::string& directory, const std::string& name);
// A native path made absolute against the current directory.
std::string absoluteNative(std::string path);
// Makes the native directory the current one; false when it cannot be entered.
bool changeDirectory(const std::string& directory);
// The place a native path names, every link and "." or ".." resolved; none when a part of
// it is missing.
std::optional<std::string> realNative(const std::string& path);
// Whether the native path is a symbolic link itself (whatever it points to).
bool isSymbolicLink(const std::string& path);

// Makes a write beyond the file size limit (ulimit -f) fail with an error that the
// program reports, instead of ending the program by a signal.
void reportFileSizeLimitAsError();

}  // namespace plat
