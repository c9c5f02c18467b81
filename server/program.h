// The kestal command line, the order of the steps of a run, and the end of the program.
#pragma once
#include <string>
#include <vector>

#include "server/server_run.h"

namespace ks {

// Thrown to end the program with an exit code once the run has closed its files.
struct ProgramExit {
  int code;
};

// Ends the run after an error that makes it impossible: exit code 15.
[[noreturn]] void fatalEnd(ServerRun& run);

// Closes every open file and ends the program with the code.
[[noreturn]] void endProgram(ServerRun& run, int code);

// Runs kestal with the argument vector (args[0] is the program path); returns the exit code.
int runKestal(const std::vector<std::string>& args, ServerRun& run);

// The start of a call: reads the SRIF, then refuses the caller (the refusal run) or admits
// it with its class and limits, then applies the CrazyHour limits.
void startCall(ServerRun& run);

// Writes the console banner: clear screen, the blue title line and the rule below it.
void writeBanner(plat::Console& console);

// Speaks the language that LANGUAGE of the configuration file sets, whatever the locale
// says; an unknown one speaks German. Without the keyword (empty) the language stays.
void useConfiguredLanguage(const std::string& language);

// The configuration file name for the program path.
std::string configFileNameFor(std::string programPath);

}  // namespace ks
