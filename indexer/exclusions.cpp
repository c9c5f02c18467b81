#include "indexer/exclusions.h"

namespace ks {

bool Exclusions::excludes(const std::string& name) const {
  if (!name.empty() && name[0] == '.') return true;
  if (patterns_.empty()) return false;
  // Folded once for every pattern.
  std::u32string folded = plat::foldedCharacters(name);
  for (const plat::UnixPattern& pattern : patterns_)
    if (pattern.matchesFolded(folded)) return true;
  return false;
}

}  // namespace ks
