// Bytes written in order and read back later: kept in memory up to a limit, beyond it in
// an unnamed temporary file (in $TMPDIR, else /tmp, as sort does), which the system removes
// when it is closed, whatever way the program ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// The directory of the temporary files: $TMPDIR, else /tmp.
std::string temporaryDirectory();

class SpillFile {
 public:
  explicit SpillFile(size_t memoryLimit = 256 * 1024) : limit_(memoryLimit) {}
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  // False when the temporary file cannot be made or written; the bytes are then lost
  // and failed() stays set.
  bool append(const void* bytes, size_t size);
  uint64_t size() const { return onFile_ + memory_.size(); }
  // Reads size bytes from offset on; false when they are not all there.
  bool readAt(uint64_t offset, void* bytes, size_t size) const;
  // Writes every byte to file, in order; false on a failure.
  bool copyTo(FILE* file) const;
  // Whether the temporary file could not be made or written.
  bool failed() const { return failed_; }

 private:
  bool spill();

  size_t limit_;
  std::string memory_;
  int fd_ = -1;
  uint64_t onFile_ = 0;
  bool failed_ = false;
};

}  // namespace plat
