// The version of the server, written once; the forms the outputs spell it in.
#pragma once

#define KESTAL_VERSION "1.12l"

namespace ks {

// The activity log's begin and end lines.
constexpr const char* kVersionText = "Kestal V" KESTAL_VERSION " Gamma";
// The console title, the report's tear line and the @FREQPROC macro.
constexpr const char* kProductVersion = "Kestal/2 V" KESTAL_VERSION;
// The PID kludge of the packets.
constexpr const char* kPidVersion = "Kestal/2 " KESTAL_VERSION;
// The Created-by line of the TIC files.
constexpr const char* kTicVersion = "Kestal " KESTAL_VERSION;

}  // namespace ks
