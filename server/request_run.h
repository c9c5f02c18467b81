// The request run: reads the caller's request list and answers every request, then
// writes the report, the statistics and the response list.
#pragma once

namespace ks {

struct ServerRun;

void runRequests(ServerRun& run);

}  // namespace ks
