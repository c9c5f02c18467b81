// Request statistics of the caller in kestal.usr, added at the end of every answered call.
#pragma once
#include <cstdint>
#include <string>

#include "common/caller_record.h"
#include "server/caller_commands.h"

namespace ks {

// Adds one request of the given bytes to a record on the given day and time.
void addRequestToRecord(CallerRecord& record, int64_t bytes, const std::string& today,
                        const std::string& now);

// Adds the run to every record of the caller that the call may change, at the time of
// the run; the run's caller record stays as it is.
void addRequestStatistics(const CallerLookup& caller, int64_t bytes);

}  // namespace ks
