// The names of one directory, for finding a file's name as it is on disk from a name
// written in another case. It holds one directory at a time: loading another drops the
// names of the one before.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class FoldedListing {
 public:
  // Reads the directory (native path) unless it is the one already held; false when it
  // cannot be read (the listing is then empty).
  bool load(const std::string& directory);
  // The entry whose name equals name case-insensitively: the first one in byte order.
  // nullptr when there is none.
  const std::string* find(const std::string& name) const;
  // The regular files (links to them included) in byte order of their names; names
  // beginning with "." are hidden and left out.
  std::vector<std::string> regularFiles() const;
  // The subdirectories that are not links, in byte order; hidden ones left out.
  std::vector<std::string> subdirectories() const;
  const std::string& directory() const { return directory_; }

 private:
  void buildTable();

  std::string directory_;
  bool loaded_ = false;
  std::vector<std::string> names_;  // as on disk, in the directory's order
  // Open addressing by the hash of the upper-cased name: index + 1 into names_, 0 free.
  // Names equal without regard to case share one slot, held by the first in byte order.
  std::vector<uint32_t> slots_;
};

}  // namespace plat
