// How often a program run opens a file: the run under strace, its opens of the name counted.
#pragma once
#include <cstdlib>
#include <string>

#include "tests/temp_dir.h"

namespace kstest {

// Whether strace is there to count with.
inline bool canCountOpens() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// The command line that runs command under strace, its opens written to trace in dir.
inline std::string countingOpens(const std::string& command) {
  return "strace -f -qq -e trace=open,openat -o opens.trace " + command;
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

}  // namespace kstest
