#include "platform/dir_pattern.h"

#include "platform/code_page.h"

namespace plat {

bool namePatternMatches(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0;
  // Where the last "*" was and the name position it currently stands for.
  size_t star = std::string::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;  // let the "*" take one more character
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirEntry> matchingFiles(const FileTable& files, const std::string& directoryText,
                                    const std::string& pattern) {
  std::vector<DirEntry> found;
  for (DirEntry& entry : files.list(directoryText.empty() ? "." : directoryText)) {
    // A control byte in a name (a line feed) would break every list the name is put on.
    if (entry.name[0] == '.' || !entry.info.isRegular || hasControlByte(entry.name)) continue;
    if (namePatternMatches(pattern, entry.name)) found.push_back(std::move(entry));
  }
  return found;
}

}  // namespace plat
