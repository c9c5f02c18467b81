// Helpers for the fuzz targets: the input as a file in a scratch directory of the
// process's own, or as an open stream.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kfuzz {

inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Makes a new scratch directory inside the current one the current directory, once per
// process, so that every file a target writes stays in it.
inline void enterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "scratch-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  entered = true;
}

// Writes bytes to name in the scratch directory.
inline void writeFile(const std::string& name, const std::string& bytes) {
  enterScratchDirectory();
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The bytes as a stream to read from; close it with std::fclose.
inline FILE* stream(const std::string& bytes) {
  FILE* file = std::tmpfile();
  if (!file) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// A stream that swallows console output.
inline FILE* quiet() {
  static FILE* null = std::fopen("/dev/null", "w");
  return null;
}

}  // namespace kfuzz
