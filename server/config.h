// Reading kestal.cfg into the run's ServerConfig.
#pragma once
#include <string>

#include "server/server_run.h"

namespace ks {

// Reads the configuration file named in run.cfg. False, after the console and log lines,
// when the file cannot be opened or memory runs out.
bool readConfiguration(ServerRun& run);

// The language the configuration file sets with LANGUAGE (its last such line), read
// before the run says anything; empty when it sets none or cannot be read.
std::string configuredLanguage(plat::FileTable& files, const std::string& configFileName);

class ConfigCheck;
// The same for "kestal CFG": every line, as the reader matched it, goes to the check.
bool readConfiguration(ServerRun& run, ConfigCheck& check);

// Whether a task field applies to the task: "*", or the same number. With
// starAnywhere, any word containing "*" counts as "*".
bool taskApplies(const std::string& word, int task, bool starAnywhere = false);

}  // namespace ks
