#include "platform/open_directory.h"

#include <fcntl.h>
#include <unistd.h>

namespace plat {

bool OpenDirectory::open(const std::string& native) {
  close();
  fd_ = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd_ >= 0;
}

void OpenDirectory::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool OpenDirectory::stat(const std::string& name, FileInfo& info) const {
  return fd_ >= 0 && statAt(fd_, name, info);
}

}  // namespace plat
