#include "indexer/area_lists.h"

#include <algorithm>

#include "indexer/area_line.h"
#include "indexer/ksutil_config.h"
#include "platform/code_page.h"
#include "platform/files.h"

namespace ks {

AreaLists::AreaLists(const std::vector<ConfigLine>& lines) {
  plat::DriveMap drives;
  for (const ConfigLine& config : lines) {
    const std::string& line = config.upper;
    if (config.skipped() || applyDriveLine(line, config.written, drives)) continue;
    if (line.compare(0, 3, "HD ") != 0 && line.compare(0, 3, "CD ") != 0) continue;
    AreaLine area;
    if (parseAreaLine(line, area) != AreaLineError::None || area.listFile.empty()) continue;
    List list;
    list.text = area.listFile;
    list.name = area.listFile.substr(area.listFile.find_last_of("\\/") + 1);
    list.drives = drives;
    lists_.push_back(std::move(list));
  }
}

const std::optional<std::string>& AreaLists::placeOf(const List& list) const {
  if (!list.looked) {
    list.looked = true;
    std::string native;
    // Without the file table's cache: it would keep a listing of every list's directory
    // for the rest of the run.
    if (plat::resolvePath(list.text, list.drives, native)) list.place = plat::realNative(native);
  }
  return list.place;
}

bool AreaLists::holds(const std::string& nativePath, const std::string& name) const {
  // Asked for every file of a directory area: names compared in place, nothing allocated
  // and nothing read unless one is alike.
  auto sameFold = [](char a, char b) {
    return plat::upperChar(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  };
  std::optional<std::string> place;
  bool resolved = false;
  for (const List& list : lists_) {
    if (list.name.size() != name.size() ||
        !std::equal(name.begin(), name.end(), list.name.begin(), sameFold))
      continue;
    if (!resolved) {
      place = plat::realNative(nativePath);
      resolved = true;
    }
    if (place && placeOf(list) == place) return true;
  }
  return false;
}

}  // namespace ks
