// What a caller may take in one call: the limit check of the index search, the CrazyHour
// change of the limits, and the refusal lines of everything not answered.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "server/activity_log.h"
#include "server/report_frame.h"
#include "server/request_entries.h"
#include "server/session.h"
#include "server/time_windows.h"

namespace ks {

struct ServerConfig;

struct CallerLimits {
  int files = 0;
  int kilobytes = 0;
  int64_t seconds = 0;  // the minute limit in seconds
  int rate = 1;         // characters per second
};

// Characters per second at a baud rate; a rate below 10 baud counts as 1.
int transferRate(int baud);
// Limits of the caller's class as the index search compares them.
CallerLimits callerLimits(int files, int minutes, int kilobytes, int baud);

// The first limit reached before the next area file, in the order files, kilobytes,
// minutes; Answered when none is. Only what was delivered before counts.
RequestStatus checkLimits(const RunTotals& totals, const CallerLimits& limits);

// Applies the CrazyHour factors to the caller's limits in the session, fills the CrazyHour
// macros and appends the CrazyHour template to the report.
void applyCrazyHour(const ReportText& out, const TimeWindows& windows,
                    const std::string& crazyTemplate, SessionInfo& session);

// Refusal line of a request: its text padded to 13, a blank and the refusal text.
std::string refusalLine(const std::string& text, const std::string& reason);

// Builds the refusal lines of every request not answered, logs and shows each, and
// writes its name to the not-found list when one is open.
std::vector<std::string> listRefusals(const ServerConfig& cfg, plat::Console& console,
                                      ActivityLog& log, std::vector<RequestEntry>& entries,
                                      FILE* notFoundList);

}  // namespace ks
