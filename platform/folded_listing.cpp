#include "platform/folded_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/code_page.h"

namespace plat {

bool FoldedListing::load(const std::string& directory) {
  if (loaded_ && directory == directory_) return true;
  directory_ = directory;
  loaded_ = true;
  names_.clear();
  names_.shrink_to_fit();
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return false;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names_.emplace_back(upperCopy(name), std::move(name));
  }
  closedir(dir);
  std::sort(names_.begin(), names_.end());
  return true;
}

const std::string* FoldedListing::find(const std::string& name) const {
  std::pair<std::string, std::string> key(upperCopy(name), std::string());
  auto it = std::lower_bound(names_.begin(), names_.end(), key);
  if (it == names_.end() || it->first != key.first) return nullptr;
  return &it->second;
}

namespace {

// The visible entries of a directory whose status (through links when follow is set)
// passes test, in byte order.
template <typename Test>
std::vector<std::string> entriesWhere(const std::string& directory,
                                      const std::vector<std::pair<std::string, std::string>>& names,
                                      bool follow, Test test) {
  std::vector<std::string> found;
  std::string base = directory.empty() ? "." : directory;
  if (base.back() != '/') base += '/';
  for (const auto& entry : names) {
    if (entry.second[0] == '.') continue;
    struct stat st;
    std::string path = base + entry.second;
    int got = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (got == 0 && test(st.st_mode)) found.push_back(entry.second);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<std::string> FoldedListing::regularFiles() const {
  return entriesWhere(directory_, names_, true, [](mode_t mode) { return S_ISREG(mode); });
}

std::vector<std::string> FoldedListing::subdirectories() const {
  return entriesWhere(directory_, names_, false, [](mode_t mode) { return S_ISDIR(mode); });
}

}  // namespace plat
