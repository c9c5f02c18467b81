// Case-insensitive name lookup in directories that reads each directory once. A listing
// is read again when the directory's modification time shows that someone else changed
// it; the changes the program makes through FileTable are noted in the listing instead,
// so that making many files in one directory does not read it again for each of them.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace plat {

// A directory as it was before one of the program's own changes.
struct DirectoryState {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  bool known = false;
};

class DirectoryCache {
 public:
  // Finds the entry of directory (native path, "" for the current one) that equals name
  // case-insensitively: the first one in byte order. Returns false when none does or the
  // directory cannot be read.
  bool findFolded(const std::string& directory, const std::string& name, std::string& found);
  // The same, telling a directory that cannot be looked at (missing) from one without the
  // name.
  enum class Folded { Found, NotFound, NoDirectory };
  Folded lookUp(const std::string& directory, const std::string& name, std::string& found);
  // The directory's state before the program changes the entry at the native path.
  using Before = DirectoryState;
  Before before(const std::string& path) const;
  // The program has created or removed the entry at the native path. With the state
  // before the change, a listing that was current then stays current.
  void added(const std::string& path, const Before& before = Before());
  void removed(const std::string& path, const Before& before = Before());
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
    // Changed only by the program since it was read: a missing name is looked for again
    // at most once per time step (another program's entry made in the same time step as
    // the program's own change shows then).
    bool ownChanges = false;
    timespec readAt{};
  };

  Listing* current(const std::string& directory, bool again);
  void read(const std::string& directory, Listing& listing);
  Listing* noted(const std::string& path, const Before& before, std::string& name);

  std::map<Key, Listing> listings_;
  size_t reads_ = 0;
};

}  // namespace plat
