// An area's description list (its lines come from uploaders), processed as ksutil does;
// the main and path index go to /dev/null, the descriptions must hold no control byte.
// The first byte chooses the settings.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "indexer/description_extraction.h"
#include "platform/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  kfuzz::writeFile("files.bbs", kfuzz::text(data + 1, size - 1));
  ks::KsutilSettings settings;
  settings.continuation = (data[0] & 1) ? "|+ " : " ";
  settings.graphicsFilter = (data[0] & 2) != 0;
  settings.descBegin = 1 + (data[0] >> 2);
  ks::AreaLine area;
  area.directory = "C:\\FILES\\";
  area.listFile = "files.bbs";
  area.accessLevel = 1;
  plat::FileTable files;
  plat::Console console(kfuzz::quiet(), false);
  FILE* sinks[3];
  sinks[0] = std::fopen("/dev/null", "wb");
  sinks[1] = std::fopen("/dev/null", "wb");
  sinks[2] = std::tmpfile();
  ks::IndexWriter writer(sinks[0], sinks[1], sinks[2], false);
  const ks::AreaLists lists;
  static const std::vector<std::string> kNoGenerated;
  ks::processArea(area, ks::AreaRun{settings, lists, files, console, writer, kNoGenerated});
  std::string descriptions(writer.descTotal(), '\0');
  std::rewind(sinks[2]);
  if (std::fread(&descriptions[0], 1, descriptions.size(), sinks[2]) != descriptions.size() ||
      plat::hasControlByte(descriptions))
    std::abort();
  for (FILE* sink : sinks) std::fclose(sink);
  return 0;
}
