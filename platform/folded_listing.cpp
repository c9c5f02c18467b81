#include "platform/folded_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "platform/code_page.h"

namespace plat {

namespace {

uint32_t foldedHash(const std::string& name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) hash = (hash ^ upperChar(static_cast<unsigned char>(c))) * 16777619u;
  return hash;
}

bool equalFolded(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin(), sameLetter);
}

}  // namespace

bool FoldedListing::load(const std::string& directory) {
  if (loaded_ && directory == directory_) return true;
  directory_ = directory;
  loaded_ = true;
  names_.clear();
  slots_.clear();
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) {
    names_.shrink_to_fit();
    slots_.shrink_to_fit();
    return false;
  }
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    names_.emplace_back(name);
  }
  closedir(dir);
  buildTable();
  return true;
}

void FoldedListing::buildTable() {
  size_t size = 16;
  while (size < names_.size() * 2) size *= 2;
  slots_.assign(size, 0);
  const size_t mask = size - 1;
  for (uint32_t i = 0; i < names_.size(); ++i) {
    for (size_t at = foldedHash(names_[i]) & mask;; at = (at + 1) & mask) {
      uint32_t& slot = slots_[at];
      if (slot == 0) {
        slot = i + 1;
        break;
      }
      if (equalFolded(names_[slot - 1], names_[i])) {
        if (names_[i] < names_[slot - 1]) slot = i + 1;
        break;
      }
    }
  }
}

const std::string* FoldedListing::find(const std::string& name) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t at = foldedHash(name) & mask;; at = (at + 1) & mask) {
    uint32_t slot = slots_[at];
    if (slot == 0) return nullptr;
    if (equalFolded(names_[slot - 1], name)) return &names_[slot - 1];
  }
}

namespace {

// The visible entries of a directory whose status (through links when follow is set)
// passes test, in byte order.
template <typename Test>
std::vector<std::string> entriesWhere(const std::string& directory,
                                      const std::vector<std::string>& names,
                                      bool follow, Test test) {
  std::vector<std::string> found;
  std::string base = directory.empty() ? "." : directory;
  if (base.back() != '/') base += '/';
  for (const std::string& name : names) {
    if (name[0] == '.') continue;
    struct stat st;
    std::string path = base + name;
    int got = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (got == 0 && test(st.st_mode)) found.push_back(name);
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
