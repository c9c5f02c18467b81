// A directory held open so that the files in it are looked at by name without walking
// its path again for each one (a file list stats every file of an area).
#pragma once
#include <string>

#include "platform/files.h"

namespace plat {

class OpenDirectory {
 public:
  OpenDirectory() = default;
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory() { close(); }

  // Opens the directory at the native path, closing the one held; false when it cannot be
  // opened (then nothing is held).
  bool open(const std::string& native);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // Size, kind and kernel last-write time of the entry name, links followed; false when
  // there is none or no directory is held.
  bool stat(const std::string& name, FileInfo& info) const;

 private:
  int fd_ = -1;
};

}  // namespace plat
