// The description lists named on the area lines of ksutil.cfg, as the places on disk they
// are: a list is a file of the system, not of a file area, so an area indexed from its
// directory never offers one, whichever area it describes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/config_lines.h"
#include "platform/paths.h"

namespace ks {

class AreaLists {
 public:
  // The lists of every area line, hard-disk and CD alike, each with the DRIVE lines above
  // it. Nothing is read yet: a list is looked for on disk only when a file of its name is.
  AreaLists(const std::vector<ConfigLine>& lines);
  AreaLists() = default;
  // Whether the file at the native path, named name in its directory, is one of the lists
  // (a link to one is).
  bool holds(const std::string& nativePath, const std::string& name) const;

 private:
  struct List {
    std::string text;   // as the area line names it, upper case
    std::string name;   // its file name, without the directory
    plat::DriveMap drives;
    mutable bool looked = false;
    mutable std::optional<std::string> place;  // every link resolved; none when not there
  };
  const std::optional<std::string>& placeOf(const List& list) const;

  std::vector<List> lists_;
};

}  // namespace ks
