#include "platform/directory_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/code_page.h"

namespace plat {

namespace {

// Coarsest modification time step of the file systems in use (FAT keeps 2 seconds).
constexpr time_t kTimeStepSeconds = 2;

std::string directoryOf(const std::string& directory) {
  return directory.empty() ? "." : directory;
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A change made after now shows as a different time only when the recorded one is older
// than the coarsest time step.
bool settledAt(const timespec& modified, const timespec& now) {
  return modified.tv_sec + kTimeStepSeconds < now.tv_sec;
}

timespec clockNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// Splits a native path into its directory and last name; trailing slashes are ignored.
bool splitLast(std::string path, std::string& directory, std::string& name) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory = ".";
    name = path;
  } else {
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  return !name.empty() && name != "." && name != ".." && name != "/";
}

}  // namespace

// Directories are known by device and inode, so that every spelling of a path (relative,
// through links, with "..") shares one listing. The listing is read when it is new or
// the directory changed, or always when again is set.
DirectoryCache::Listing* DirectoryCache::current(const std::string& directory, bool again) {
  timespec now = clockNow();
  struct stat st;
  if (::stat(directoryOf(directory).c_str(), &st) != 0) return nullptr;
  auto [it, fresh] = listings_.try_emplace(Key(st.st_dev, st.st_ino));
  Listing& listing = it->second;
  if (fresh || again || !sameTime(listing.modified, st.st_mtim)) {
    read(directory, listing);
    listing.modified = st.st_mtim;
    listing.settled = settledAt(st.st_mtim, now);
    listing.ownChanges = false;
    listing.readAt = now;
  }
  return &listing;
}

// A directory that cannot be read gives an empty listing.
void DirectoryCache::read(const std::string& directory, Listing& listing) {
  ++reads_;
  listing.names.clear();
  if (DIR* dir = opendir(directoryOf(directory).c_str())) {
    while (struct dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      listing.names[upperCopy(name)].insert(name);
    }
    closedir(dir);
  }
}

bool DirectoryCache::findFolded(const std::string& directory, const std::string& name,
                                std::string& found) {
  return lookUp(directory, name, found) == Folded::Found;
}

DirectoryCache::Folded DirectoryCache::lookUp(const std::string& directory,
                                              const std::string& name, std::string& found) {
  const std::string wanted = upperCopy(name);
  const size_t readsBefore = reads_;
  Listing* listing = current(directory, false);
  if (!listing) return Folded::NoDirectory;
  auto it = listing->names.find(wanted);
  if (it == listing->names.end() && !listing->settled && reads_ == readsBefore &&
      (!listing->ownChanges || settledAt(listing->readAt, clockNow()))) {
    listing = current(directory, true);
    if (!listing) return Folded::NoDirectory;
    it = listing->names.find(wanted);
  }
  if (it == listing->names.end()) return Folded::NotFound;
  found = *it->second.begin();
  return Folded::Found;
}

DirectoryCache::Before DirectoryCache::before(const std::string& path) const {
  Before state;
  std::string directory, name;
  struct stat st;
  if (listings_.empty() || !splitLast(path, directory, name) || ::stat(directory.c_str(), &st) != 0)
    return state;
  state.device = st.st_dev;
  state.inode = st.st_ino;
  state.modified = st.st_mtim;
  state.known = true;
  return state;
}

// The listing of the directory that holds path, when one was read; the program's own
// change is noted in it and its time taken over. A listing that was current before the
// change stays current but for others' changes in the same time step.
DirectoryCache::Listing* DirectoryCache::noted(const std::string& path, const Before& before,
                                               std::string& name) {
  std::string directory;
  if (listings_.empty() || !splitLast(path, directory, name)) return nullptr;
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0) return nullptr;
  auto it = listings_.find(Key(st.st_dev, st.st_ino));
  if (it == listings_.end()) return nullptr;
  Listing& listing = it->second;
  bool wasCurrent = before.known && before.device == st.st_dev && before.inode == st.st_ino &&
                    sameTime(before.modified, listing.modified);
  listing.modified = st.st_mtim;
  listing.ownChanges = wasCurrent;
  listing.settled = false;  // someone else may have changed it in the same time step
  return &listing;
}

void DirectoryCache::added(const std::string& path, const Before& before) {
  std::string name;
  if (Listing* listing = noted(path, before, name)) listing->names[upperCopy(name)].insert(name);
}

void DirectoryCache::removed(const std::string& path, const Before& before) {
  std::string name;
  Listing* listing = noted(path, before, name);
  if (!listing) return;
  auto it = listing->names.find(upperCopy(name));
  if (it == listing->names.end()) return;
  it->second.erase(name);
  if (it->second.empty()) listing->names.erase(it);
}

}  // namespace plat
