// An area's description list (its lines come from uploaders), processed as ksutil does;
// the index files go to /dev/null. The first byte chooses the settings.
#include "fuzz/fuzz_input.h"
#include "indexer/description_extraction.h"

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
  for (FILE*& sink : sinks) sink = std::fopen("/dev/null", "wb");
  ks::IndexWriter writer(sinks[0], sinks[1], sinks[2], false);
  ks::processArea(area, settings, files, console, writer);
  for (FILE* sink : sinks) std::fclose(sink);
  return 0;
}
