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

std::vector<std::string> FoldedListing::regularFiles() const {
  std::vector<std::string> files;
  std::string base = directory_.empty() ? "." : directory_;
  if (base.back() != '/') base += '/';
  for (const auto& entry : names_) {
    if (entry.second[0] == '.') continue;
    struct stat st;
    if (::stat((base + entry.second).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      files.push_back(entry.second);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace plat
