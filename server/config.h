// Reading kestal.cfg: its lines into the settings, the steps that open the run and what the
// text alone shows wrong. Nothing is opened, made or waited for here.
#pragma once
#include <string>
#include <vector>

#include "common/config_lines.h"
#include "server/config_text_check.h"
#include "server/server_config.h"

namespace ks {

// A step of opening the run that a line of the configuration asks for, at that line.
struct ConfigAction {
  enum class Kind {
    OpenLog,           // path: the activity log; a second one closes the first
    OpenRequestFiles,  // path: the request-files log
    MakeTempDir,       // path: the temporary directory of the task
    IncludeMagic,      // path: the file; position: where its entries go in the magic list
    MapDrive,          // drive: the letter; path: its directory
    SetMacro,          // position: the macro; path: its value
    OutOfMemory        // path: the list that could not grow; the reading ends here
  };
  Kind kind;
  int line;  // counted from 0
  std::string path;
  size_t position = 0;
  char drive = 0;
  std::string written;  // path in the case its line wrote it; empty: as path
};

// A path setting in the case its line wrote it (the setting holds it upper-cased).
struct WrittenPath {
  std::string ServerConfig::*setting;
  std::string written;
};

// The configuration as read from its text.
struct ParsedConfig {
  ServerConfig settings;
  std::vector<ConfigAction> actions;  // in line order
  std::vector<WrittenPath> writtenPaths;  // in line order
  std::vector<CheckedLine> lines;     // every line that is no comment, as matched
  std::vector<Finding> findings;      // what the text shows wrong, in line order
  int lineCount = 0;
};

// Reads the lines into the settings that runValues starts from (the run values of the
// command line: task, binkd mode, test mode, file name).
ParsedConfig parseConfiguration(const std::vector<ConfigLine>& lines,
                                const ServerConfig& runValues);

// Whether a task field applies to the task: "*", or the same number. With
// starAnywhere, any word containing "*" counts as "*".
bool taskApplies(const std::string& word, int task, bool starAnywhere = false);

}  // namespace ks
