#include "server/statistics.h"

#include <cstdint>

#include "common/dates.h"
#include "platform/console.h"
#include "platform/translation.h"

namespace ks {

namespace {
constexpr const char* kNoStatistics =
    plat::trMark("Derzeit keine Statistikerg\x84nzung m\x94glich\n");

// Counters stop at their largest value instead of turning negative.
int32_t added(int32_t counter, int64_t amount) {
  int64_t sum = static_cast<int64_t>(counter) + amount;
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

// On a line of its own: the line before it (the last file sent) has no line end yet.
void sayNoStatistics(const CallerLookup& caller) {
  caller.console.print("\n");
  reportCallerFileFailure(caller, kNoStatistics);
}

}  // namespace

void addRequestToRecord(CallerRecord& record, int64_t bytes, const std::string& today,
                        const std::string& now) {
  int64_t kilobytes = bytes / 1000;
  if (fieldText(record.lastRequestDate) == today) {
    record.kbToday = added(record.kbToday, kilobytes);
    record.requestsToday = added(record.requestsToday, 1);
  } else {
    record.kbToday = added(0, kilobytes);
    record.requestsToday = 1;
  }
  record.kbTotal = added(record.kbTotal, kilobytes);
  record.requestsTotal = added(record.requestsTotal, 1);
  setFieldText(record.lastRequestDate, today);
  setFieldText(record.lastRequestTime, now);
}

void addRequestStatistics(const CallerLookup& caller, int64_t bytes) {
  CallerFile file(caller.files);
  if (!file.openForUpdate()) {
    sayNoStatistics(caller);
    return;
  }
  std::string name = recordName(caller.name);
  std::string aka = recordAka(caller.aka);
  std::string today = todayText(caller.now);
  std::string now = timeText(caller.now);
  bool written = true;
  // Every record of the caller, not only the one the run found: a call that found
  // kestal.usr taken for a moment appends a record of its own, so a caller may have two.
  int count = file.recordCount();
  for (int number = 1; number <= count; ++number) {
    CallerRecord record;
    if (!file.readRecord(number, record)) break;
    // An unprotected call does not count into the figures of a protected caller: a claim
    // of its name and address neither raises its day counters nor moves its last request.
    if (!belongsToCaller(record, name, aka) || !callMayChange(record, caller.protectedCall))
      continue;
    addRequestToRecord(record, bytes, today, now);
    written = file.writeRecord(number, record) && written;
  }
  if (!file.close() || !written) sayNoStatistics(caller);
}

}  // namespace ks
