// ksutil.cfg: both passes of a run over the configuration lines, as far as they parse
// (the settings, DRIVE lines and area lines), without writing index files.
#include "common/text.h"
#include "fuzz/fuzz_input.h"
#include "indexer/area_line.h"
#include "indexer/ksutil_config.h"
#include "platform/text_file.h"

#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool cd : {false, true}) {
    FILE* file = kfuzz::stream(kfuzz::text(data, size));
    ks::KsutilSettings settings;
    settings.cd = cd;
    plat::DriveMap drives;
    std::string written, line;
    std::vector<std::pair<std::string, std::string>> lines;
    while (plat::readLine(file, written, ks::kKsutilLineLength)) {
      ks::trimBoth(written);
      line = ks::upperCopy(written);
      if (!line.empty() && line[0] != ';') lines.emplace_back(line, written);
    }
    std::fclose(file);
    for (const auto& l : lines) ks::applySetting(settings, l.first, l.second, drives);
    plat::DriveMap areaDrives;
    for (const auto& l : lines) {
      if (ks::applyDriveLine(l.first, l.second, areaDrives)) continue;
      if (l.first.compare(0, 3, settings.areaPrefix()) != 0) continue;
      ks::AreaLine area;
      ks::areaLineErrorText(ks::parseAreaLine(l.first, area));
    }
  }
  return 0;
}
