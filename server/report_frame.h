// The frame of the report text around the per-file lines: templates, request echo,
// the table of answered requests and the refusal section.
#pragma once
#include <string>
#include <vector>

#include "server/activity_log.h"
#include "server/output_buffers.h"

namespace ks {

struct ServerRun;

// The header and footer templates; false, after the console and log lines, when one
// cannot be read.
bool addHeader(ServerRun& run);
// "Dein Requestauftrag" and one line per request, without passwords; each is logged.
void addRequestEcho(ReportBuffer& report, ActivityLog& log,
                    const std::vector<std::string>& requests);
void addAnsweredHeading(ReportBuffer& report);
// Refusal lines of the index search, then those of the other stages, then the not-found
// template, which makes the report go out.
void addRefusalSection(ServerRun& run, const std::vector<std::string>& refusals);
bool addFooter(ServerRun& run);

}  // namespace ks
