// The response list that tells the mailer which files to send.
#pragma once

namespace ks {

struct ServerRun;

// Creates or empties the response list at the start of the run.
void startResponseList(ServerRun& run);
// Appends the run's response lines; the report packet's placeholder becomes a line only
// when the report goes out.
void writeResponseList(ServerRun& run);

}  // namespace ks
