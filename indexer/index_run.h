// The ksutil command line and the order of the steps of an index run.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "indexer/ksutil_config.h"
#include "platform/console.h"
#include "platform/files.h"

namespace ks {

// The state of one index run.
struct IndexRun {
  IndexRun(FILE* out = stdout, FILE* err = stderr) : console(out), errors(err) {}
  IndexRun(FILE* out, FILE* err, bool utf8) : console(out, utf8), errors(err, utf8) {}

  plat::Console console;
  plat::Console errors;
  plat::FileTable files;
  KsutilSettings settings;
  std::string configFileName;
  // Its lines, read once before anything is said; none when it cannot be read.
  std::optional<std::vector<ConfigLine>> configLines;
};

// Runs ksutil with the argument vector (args[0] is the program path); returns the exit code.
int runKsutil(const std::vector<std::string>& args, IndexRun& run);

}  // namespace ks
