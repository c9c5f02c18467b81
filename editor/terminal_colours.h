// The editor paints with explicit colours on a screen of its own (the terminal's alternate
// screen); these put the terminal's own colours and the operator's screen with its cursor
// back when the program ends, also when a signal ends it.
#pragma once

namespace ks {

constexpr const char* kDefaultColours = "\033[0m";
constexpr const char* kEditorScreen = "\033[?1049h";
constexpr const char* kOperatorScreen = "\033[?1049l";

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT write the default colours and go back to the
// operator's screen before the handler that was installed before (the keyboard's, which
// restores the terminal mode) runs.
void resetColoursOnSignals();

}  // namespace ks
