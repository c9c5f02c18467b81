// The editor paints with explicit colours; these put the terminal's own colours back
// when the program ends, also when a signal ends it.
#pragma once

namespace ks {

constexpr const char* kDefaultColours = "\033[0m";

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT write the default colours before the handler
// that was installed before (the keyboard's, which restores the terminal mode) runs.
void resetColoursOnSignals();

}  // namespace ks
