#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {
constexpr mode_t kLockFileMode = 0644;
}

bool FileLock::acquire(const std::string& nativePath, Lock kind) {
  release();
  if (nativePath.empty() || kind == Lock::None) return false;
  int fd = ::open(nativePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
  // A lock file that exists but is not ours to write can still be locked.
  if (fd < 0) fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int how = kind == Lock::Shared ? LOCK_SH : LOCK_EX;
  int result;
  do {
    result = flock(fd, how);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void FileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

}  // namespace plat
