// The names an index run leaves out of the areas it indexes from their directories:
// hidden names (beginning with ".") and the names the EXCLUDE lines of ksutil.cfg match.
// Whatever lists the files of those areas asks the same question.
#pragma once
#include <string>
#include <vector>

#include "platform/unix_pattern.h"

namespace ks {

class Exclusions {
 public:
  // A Unix pattern (see plat::UnixPattern), matched without regard to case against a
  // name without its directory.
  void add(const std::string& pattern) { patterns_.emplace_back(pattern); }
  // Whether a file or directory of that name (without its directory) is left out.
  bool excludes(const std::string& name) const;

 private:
  std::vector<plat::UnixPattern> patterns_;
};

}  // namespace ks
