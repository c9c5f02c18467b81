// Case-insensitive name lookup in directories that reads each directory once. A listing
// is read again when the directory's modification time shows that someone else changed
// it; the changes the program makes through FileTable are noted in the listing instead.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace plat {

class DirectoryCache {
 public:
  // Finds the entry of directory (native path, "" for the current one) that equals name
  // case-insensitively: the first one in byte order. Returns false when none does or the
  // directory cannot be read.
  bool findFolded(const std::string& directory, const std::string& name, std::string& found);
  // The program has created or removed the entry at the native path.
  void added(const std::string& path);
  void removed(const std::string& path);
  // How many directories have been read so far.
  size_t reads() const { return reads_; }

 private:
  using Key = std::pair<dev_t, ino_t>;
  struct Listing {
    std::map<std::string, std::set<std::string>> names;  // by upper-cased name; byte order
    timespec modified{};
    // Changed long enough before it was read that a later change shows in the time;
    // a name missing from a listing that is not settled is looked for again.
    bool settled = false;
  };

  Listing* current(const std::string& directory, bool again);
  void read(const std::string& directory, Listing& listing);
  Listing* noted(const std::string& path, std::string& name);

  std::map<Key, Listing> listings_;
  size_t reads_ = 0;
};

}  // namespace plat
