#include "indexer/area_lists.h"

#include <optional>

#include "common/long_name_index.h"
#include "indexer/area_line.h"
#include "indexer/ksutil_config.h"

namespace ks {

AreaLists::AreaLists(const std::vector<ConfigLine>& lines, plat::FileTable& files) {
  plat::DriveMap kept = files.drives;
  files.drives = plat::DriveMap();
  for (const ConfigLine& config : lines) {
    const std::string& line = config.upper;
    if (config.skipped() || applyDriveLine(line, config.written, files.drives)) continue;
    if (line.compare(0, 3, "HD ") != 0 && line.compare(0, 3, "CD ") != 0) continue;
    AreaLine area;
    if (parseAreaLine(line, area) != AreaLineError::None || area.listFile.empty()) continue;
    std::optional<std::string> native = files.native(area.listFile);
    if (native) add(*native);
  }
  files.drives = kept;
}

namespace {

std::string nameOf(const std::string& native) {
  return foldedName(native.substr(native.find_last_of('/') + 1));
}

}  // namespace

void AreaLists::add(const std::string& native) {
  std::optional<std::string> place = plat::realNative(native);
  if (!place) return;
  places_.insert(*place);
  // A link in an area may carry the list under another name than its target's.
  names_.insert(nameOf(native));
  names_.insert(nameOf(*place));
}

bool AreaLists::holds(const std::string& nativePath, const std::string& name) const {
  if (names_.count(foldedName(name)) == 0) return false;
  std::optional<std::string> place = plat::realNative(nativePath);
  return place && places_.count(*place) != 0;
}

}  // namespace ks
