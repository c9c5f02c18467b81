// The request run: reads the caller's request list and answers every request, then
// writes the report, the statistics and the response list.
#pragma once

namespace ks {

struct ServerRun;

// Ends the program with exit code 15 when a step fails in a way the run cannot go on from.
void runRequests(ServerRun& run);

}  // namespace ks
