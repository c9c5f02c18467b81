// kestal.usr as the editor and the server read it: the list in both orders, the form of
// every record and back, and the search for a caller.
#include "common/caller_record.h"
#include "editor/caller_list.h"
#include "editor/record_form.h"
#include "fuzz/fuzz_input.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kfuzz::writeFile("kestal.usr", kfuzz::text(data, size));
  plat::FileTable files;
  std::vector<ks::CallerRecord> records;
  if (!ks::readAllCallerRecords(files, "kestal.usr", records)) return 0;
  for (ks::SortOrder order : {ks::SortOrder::Alphabetical, ks::SortOrder::LastRequest})
    for (const std::string& entry : ks::buildCallerList(records, order))
      ks::entryRecordNumber(entry);
  for (ks::CallerRecord record : records) {
    ks::RecordForm form;
    ks::fillFormFromRecord(form, record);
    ks::saveFormToRecord(form, record);
  }
  ks::CallerFile file(files, "kestal.usr");
  if (file.openForReading() && !records.empty()) {
    const ks::CallerRecord& last = records.back();
    file.findCaller(ks::fieldText(last.callerName), ks::fieldText(last.callerAka));
  }
  return 0;
}
