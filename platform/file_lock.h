// An advisory lock on a lock file of its own, for readers and a writer that must see a
// group of files change at once. Taking it waits until it is free: holders keep it only
// for a moment.
#pragma once
#include <string>

#include "platform/files.h"

namespace plat {

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  // Opens the lock file (created with mode 0644 when missing) and waits for the lock.
  // False when the file cannot be opened or locked; nothing is held then.
  bool acquire(const std::string& nativePath, Lock kind);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat
