// Whether an output gets escape sequences (colours, clear screen). Only a terminal shows
// them: written to binkd's log, a pipe or cron's mail they are noise. NO_COLOR set to a
// non-empty value (no-color.org) leaves them out on a terminal too; KESTAL_FORCE_COLOR=1
// takes any output for a terminal, for tests that read a program's output through a pipe.
#pragma once
#include <cstdio>
#include <string>

namespace plat {

// The decision from its three inputs: whether the output is a terminal and the values of
// NO_COLOR and KESTAL_FORCE_COLOR (empty when not set).
bool escapeSequencesWanted(bool terminal, const std::string& noColor,
                           const std::string& forceColor);

// The decision for an open output in this process's environment.
bool escapeSequencesWanted(FILE* out);

}  // namespace plat
