#include "common/crc32.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "platform/files.h"

namespace ks {

namespace {
// Large reads keep the checksum of a CD image as cheap as reading it.
constexpr size_t kReadBlock = 1 << 20;
}  // namespace

std::optional<std::string> fileChecksum(const std::string& nativePath) {
  int fd = plat::openForReading(nativePath);
  FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!file) {
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  std::vector<unsigned char> block(kReadBlock);
  uLong crc = crc32(0L, Z_NULL, 0);
  size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
    crc = crc32_z(crc, block.data(), got);
  }
  bool complete = !std::ferror(file);
  std::fclose(file);
  if (!complete) return std::nullopt;
  char text[9];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(crc & 0xFFFFFFFFul));
  return std::string(text);
}

uint32_t nameChecksum(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  uLong crc = crc32_z(crc32(0L, Z_NULL, 0),
                      reinterpret_cast<const unsigned char*>(upper.data()), upper.size());
  // zlib inverts the register at the end; undo that.
  uint32_t reg = ~static_cast<uint32_t>(crc);
  if (reg & 0x80000000u) return reg == 0x80000000u ? reg : ~reg + 1u;
  return reg;
}

}  // namespace ks
