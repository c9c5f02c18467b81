// A file replaced whole: the new contents go into a temporary file beside it (same
// directory, created exclusively, another name on a clash), which is renamed over the
// file only once it is complete and on the disk. Until then the old file stays as it was.
// A link is followed: the file it names is replaced and the link stays. The new file gets
// the old one's mode and, where permitted, its owner. Only a regular file is replaced.
#pragma once
#include <cstdio>
#include <string>

#include "platform/files.h"

namespace plat {

class FileReplacement {
 public:
  explicit FileReplacement(FileTable& files) : files_(files) {}
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Removes the temporary file unless it was put in place.
  ~FileReplacement() { discard(); }

  // Creates the temporary file for target (a path text), open for binary reading and
  // writing; nullptr when it cannot be created or target names something other than a
  // regular file (a directory, device or pipe). The temporary file is named target with
  // ".tmp" appended, or tempName when given, in the directory of the file target names;
  // on a clash a number is appended.
  FILE* create(const std::string& target, const std::string& tempName = std::string());
  FILE* file() const { return file_; }
  const std::string& target() const { return target_; }
  // The native path of the temporary file, for a library that writes it by its name.
  const std::string& temporary() const { return temp_; }

  // Puts the written data on the disk and closes the temporary file; false when any
  // write, the flush or the close failed.
  bool finish();
  // Size and last-write time of the finished file, taken before it was closed; a rename
  // keeps them.
  const FileInfo& finishedInfo() const { return info_; }
  // Renames the finished temporary file over the target; false on failure.
  bool commit();
  // Closes and removes the temporary file unless it was committed.
  void discard();

 private:
  FileTable& files_;
  std::string target_;
  std::string temp_;
  std::string real_;  // the native path of the file that is replaced
  FILE* file_ = nullptr;
  FileInfo info_;
  bool finished_ = false;
  bool committed_ = false;
};

}  // namespace plat
