// The three index files of a kind as a reader takes them: the first eight bytes give the
// sizes of the main and the path index, the description index is the rest.
#include "common/index_files.h"
#include "fuzz/fuzz_input.h"
#include "platform/byte_order.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  size_t rest = size - 8;
  size_t mainSize = plat::getLe32(data) % (rest + 1);
  size_t pathSize = plat::getLe32(data + 4) % (rest - mainSize + 1);
  std::string input = kfuzz::text(data + 8, rest);
  FILE* main = kfuzz::stream(input.substr(0, mainSize));
  FILE* path = kfuzz::stream(input.substr(mainSize, pathSize));
  FILE* desc = kfuzz::stream(input.substr(mainSize + pathSize));
  ks::IndexEntry entry;
  size_t seen = 0;
  while (ks::readIndexEntry(main, entry)) {
    std::string name = ks::fieldText(entry.name, ks::kNameField);
    seen += name.size() + (ks::climbsOut(name) ? 1 : 0);  // the server's test of a name
    ks::PathEntry pathEntry;
    if (ks::readPathEntry(path, entry.pathNumber, pathEntry)) {
      seen += ks::fieldText(pathEntry.path, ks::kPathField).size();
      seen += ks::fieldText(pathEntry.password, ks::kPasswordField).size();
    }
    seen += ks::readDescription(desc, entry).size();
  }
  for (FILE* f : {main, path, desc}) std::fclose(f);
  return seen == SIZE_MAX;
}
