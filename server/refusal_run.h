// The refusal run: a caller the checks refuse gets the notice of its template instead of
// any file.
#pragma once

#include "server/session.h"

namespace ks {

struct ServerRun;

// Writes the refusal notice of the decision into a new packet, lists it in the response
// list and ends the program with exit code 5 (15 when the notice cannot be sent).
[[noreturn]] void runRefusal(ServerRun& run, CallerDecision decision);

}  // namespace ks
