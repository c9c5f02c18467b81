#include "platform/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

std::string temporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory && *directory ? directory : "/tmp";
}

namespace {

constexpr size_t kCopyBlock = 64 * 1024;

// An unnamed file in the temporary directory, readable and writable by this process only.
int openTemporary() {
  std::string base = temporaryDirectory();
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = base + "/kestal-XXXXXX";
  fd = ::mkostemp(&name[0], O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

bool writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool readAllAt(int fd, uint64_t offset, char* bytes, size_t size) {
  while (size > 0) {
    ssize_t done = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    offset += static_cast<uint64_t>(done);
    size -= static_cast<size_t>(done);
  }
  return true;
}

}  // namespace

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool SpillFile::append(const void* bytes, size_t size) {
  if (failed_) return false;
  memory_.append(static_cast<const char*>(bytes), size);
  return memory_.size() < limit_ || spill();
}

bool SpillFile::spill() {
  if (fd_ < 0) fd_ = openTemporary();
  if (fd_ < 0 || !writeAll(fd_, memory_.data(), memory_.size())) {
    failed_ = true;
    return false;
  }
  onFile_ += memory_.size();
  memory_.clear();
  return true;
}

bool SpillFile::readAt(uint64_t offset, void* bytes, size_t size) const {
  if (failed_ || offset + size > this->size()) return false;
  char* out = static_cast<char*>(bytes);
  if (offset < onFile_) {
    size_t fromFile = static_cast<size_t>(std::min<uint64_t>(size, onFile_ - offset));
    if (!readAllAt(fd_, offset, out, fromFile)) return false;
    out += fromFile;
    offset += fromFile;
    size -= fromFile;
  }
  if (size > 0) std::memcpy(out, memory_.data() + (offset - onFile_), size);
  return true;
}

bool SpillFile::copyTo(FILE* file) const {
  if (failed_) return false;
  std::vector<char> block(kCopyBlock);
  for (uint64_t offset = 0; offset < onFile_; offset += block.size()) {
    size_t size = static_cast<size_t>(std::min<uint64_t>(block.size(), onFile_ - offset));
    if (!readAllAt(fd_, offset, block.data(), size)) return false;
    if (std::fwrite(block.data(), 1, size, file) != size) return false;
  }
  return memory_.empty() || std::fwrite(memory_.data(), 1, memory_.size(), file) == memory_.size();
}

}  // namespace plat
