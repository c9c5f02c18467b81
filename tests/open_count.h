// How often a program run opens a file or looks one up: the run under strace, its calls
// counted.
#pragma once
#include <cstdlib>
#include <string>

#include "tests/temp_dir.h"

namespace kstest {

// Whether strace is there to count with.
inline bool canCountOpens() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// The leak checker of a sanitizer build cannot run under a tracer: the traced program is
// run without it.
inline std::string withoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS='" + std::string(options ? options : "") + ":detect_leaks=0' ";
}

// The command line that runs command under strace, its opens written to trace in dir.
inline std::string countingOpens(const std::string& command) {
  return withoutLeakCheck() + "strace -f -qq -e trace=open,openat -o opens.trace " + command;
}

// How often the traced run opened a file whose path ends in name.
inline int opensOf(const TempDir& dir, const std::string& name) {
  std::string trace = readFile(dir / "opens.trace");
  int count = 0;
  for (size_t at = trace.find("/" + name + "\""); at != std::string::npos;
       at = trace.find("/" + name + "\"", at + 1))
    ++count;
  for (size_t at = trace.find("\"" + name + "\""); at != std::string::npos;
       at = trace.find("\"" + name + "\"", at + 1))
    ++count;
  return count;
}

// The command line that runs command under strace, its stat and access calls written to
// trace in dir.
inline std::string countingStats(const std::string& command) {
  return withoutLeakCheck() + "strace -f -qq -e trace=%stat,newfstatat,statx,access -o stats.trace " +
         command;
}

// How many of the traced run's stat and access calls looked up a path (those on open
// files, which the C library and the loader make, not counted).
inline int pathStatsOf(const TempDir& dir) {
  std::string trace = readFile(dir / "stats.trace");
  int count = 0;
  for (size_t line = 0; line < trace.size(); line = trace.find('\n', line) + 1) {
    size_t end = trace.find('\n', line);
    std::string call = trace.substr(line, end == std::string::npos ? end : end - line);
    if (call.find("AT_FDCWD") != std::string::npos || call.find("stat(\"") != std::string::npos ||
        call.find("access(\"") != std::string::npos)
      ++count;
    if (end == std::string::npos) break;
  }
  return count;
}

}  // namespace kstest
