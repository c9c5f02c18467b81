// The description lists named on the area lines of ksutil.cfg, as the places on disk they
// are: a list is a file of the system, not of a file area, so an area indexed from its
// directory never offers one, whichever area it describes.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "common/config_lines.h"
#include "platform/files.h"

namespace ks {

class AreaLists {
 public:
  // The lists of every area line, hard-disk and CD alike, each resolved with the DRIVE
  // lines above it. Lists that are not there are not known.
  AreaLists(const std::vector<ConfigLine>& lines, plat::FileTable& files);
  AreaLists() = default;
  // Whether the file at the native path, named name in its directory, is one of the lists.
  bool holds(const std::string& nativePath, const std::string& name) const;

 private:
  void add(const std::string& native);

  std::set<std::string> places_;  // every link resolved
  std::set<std::string> names_;   // their names, folded: only files so named are resolved
};

}  // namespace ks
