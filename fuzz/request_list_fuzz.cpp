// The caller's request list: its lines, the caller commands and the index search over a
// small index.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "platform/code_page.h"
#include "server/caller_commands.h"
#include "server/index_search.h"
#include "server/request_entries.h"

namespace {

class SmallIndex : public ks::MainIndexReader {
 public:
  bool next(ks::IndexEntry& entry) override {
    static const char* const kNames[] = {"README.TXT", "A.ZIP", "AB", "ABCDEFGH.ZIP", "X.Y.Z",
                                         "NOREQ.ZIP", ("\x8E" "RGER.ZIP")};
    if (at_ >= sizeof kNames / sizeof kNames[0]) return false;
    entry = ks::IndexEntry{};
    ks::setField(entry.name, ks::kNameField, kNames[at_]);
    entry.pathNumber = static_cast<int32_t>(at_ % 3) + 1;
    ++at_;
    return true;
  }

 private:
  size_t at_ = 0;
};

// Delivers, or refuses by the area, so that every outcome is taken.
class AnyDeliverer : public ks::IndexDeliverer {
 public:
  explicit AnyDeliverer(ks::RunTotals& totals) : totals_(totals) {}
  ks::DeliveryOutcome deliver(const ks::IndexEntry& entry, const std::string& password) override {
    totals_.limitBytes += 1000 + static_cast<int64_t>(password.size());
    switch (entry.pathNumber) {
      case 2: return password.empty() ? ks::DeliveryOutcome::PasswordError : ks::DeliveryOutcome::Delivered;
      case 3: return ks::DeliveryOutcome::Missing;
      default: return ks::DeliveryOutcome::Delivered;
    }
  }

 private:
  ks::RunTotals& totals_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = kfuzz::stream(kfuzz::text(data, size));
  constexpr size_t kMaxLines = 64;  // small, so that lists reach the cap
  ks::RequestLines lines = ks::readRequestLines(file, kMaxLines);
  std::fclose(file);
  if (lines.requests.size() + lines.commands.size() > kMaxLines) std::abort();
  // Request lines reach the report, the log and the console: never a control byte.
  for (const auto* list : {&lines.requests, &lines.commands})
    for (const std::string& line : *list)
      if (plat::hasControlByte(line)) std::abort();
  ks::CallerRecord record = ks::emptyCallerRecord();
  for (const std::string& line : lines.commands) ks::applyCallerCommand(record, line);
  if (plat::hasControlByte(ks::fieldText(record.areaName)) ||
      plat::hasControlByte(ks::fieldText(record.ticPassword)))
    std::abort();
  std::vector<ks::RequestEntry> entries = ks::buildRequestEntries(lines.requests);
  ks::RunTotals totals;
  ks::IndexSearch search(entries, {"NOREQ.ZIP"}, size % 2 == 0, totals);
  search.prepare();
  SmallIndex index;
  AnyDeliverer deliverer(totals);
  search.pass(index, deliverer, {5, 4, 100, 1});
  search.cdPassNeeded();
  return 0;
}
