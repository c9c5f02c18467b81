// The refusal run: a caller the checks refuse gets the notice of its template instead of
// any file.
#pragma once

#include "server/session.h"

namespace ks {

struct ServerRun;

// The exit code of a refused call.
constexpr int kRefusedExit = 5;

// Writes the refusal notice of the decision into a new packet and lists it in the response
// list; false when the notice cannot be sent.
bool runRefusal(ServerRun& run, CallerDecision decision);

}  // namespace ks
