// The kestal command line and the order of the steps of a run.
#pragma once
#include <string>
#include <vector>

#include "server/server_run.h"

namespace ks {

// Runs kestal with the argument vector (args[0] is the program path); returns the exit code.
int runKestal(const std::vector<std::string>& args, ServerRun& run);

// The start of a call: reads the SRIF, then refuses the caller (the refusal run) or admits
// it with its class and limits, then applies the CrazyHour limits.
void startCall(ServerRun& run);

// Writes the console banner: clear screen, the blue title line and the rule below it.
void writeBanner(plat::Console& console);

// Speaks the language that LANGUAGE of the configuration file sets, whatever the locale
// says; an unknown one speaks German. Without the keyword the language stays.
void useConfiguredLanguage(ServerRun& run);

// The configuration file name for the program path.
std::string configFileNameFor(std::string programPath);

}  // namespace ks
