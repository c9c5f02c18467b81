// A long-name index as kestal reads it: the header's record count and stamp stand for the
// main index's, so that most inputs get past the check; the first byte of the input picks the
// keys looked up.
#include "common/long_name_index.h"
#include "fuzz/fuzz_input.h"
#include "platform/byte_order.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string input = kfuzz::text(data + 1, size - 1);
  FILE* file = kfuzz::stream(input);
  uint64_t records = input.size() >= 16 ? plat::getLe32(data + 1 + 12) : 0;
  ks::MainIndexStamp stamp;
  if (input.size() >= ks::kLongNameHeaderSize)
    stamp = {plat::getLe64(data + 1 + 32), static_cast<int64_t>(plat::getLe64(data + 1 + 40))};
  ks::LongNameReader reader;
  size_t seen = 0;
  if (reader.open(file, records, stamp)) {
    std::string name;
    uint8_t flags;
    while (reader.next(name, flags)) seen += name.size();
    std::vector<uint32_t> found;
    const char* keys[] = {"", "A", "README.TXT", "LINUX-6.1.TAR.GZ", "\x8E"};
    for (const char* key : keys) {
      reader.find(key, data[0] & 1, found);
      reader.find(key, !(data[0] & 1), found);
    }
    for (uint32_t record : found)
      if (reader.name(record, name, flags)) seen += name.size();
    reader.name(reader.count(), name, flags);
  }
  std::fclose(file);
  return seen == SIZE_MAX;
}
