// The request run: reads the caller's request list and answers every request, then
// writes the report, the statistics and the response list.
#pragma once

namespace ks {

struct ServerRun;

// False when a step failed in a way the run cannot go on from.
bool runRequests(ServerRun& run);

}  // namespace ks
