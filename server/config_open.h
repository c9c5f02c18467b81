// Opening the run from its configuration: the logs, the temporary directory, the drives,
// the report macros and the included magic names, each at the line that asks for it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "server/config.h"
#include "server/server_run.h"

namespace ks {

// Follows the opening line by line: the configuration test.
class OpenFollower {
 public:
  virtual ~OpenFollower() = default;
  // The steps of the line (counted from 0) are done; included: the entries a
  // MAGICINCLUDE line took in, as written.
  virtual void lineOpened(int line, const std::vector<std::string>& included) = 0;
};

// Opens the run with the parsed settings, in the order of their lines; in test mode every
// line is announced before its steps. False, after the console and log lines, when the
// file could not be read or memory runs out.
bool openConfiguration(ServerRun& run, const std::optional<ParsedConfig>& parsed,
                       OpenFollower* follower = nullptr);

}  // namespace ks
