#include "platform/dir_pattern.h"

#include "platform/code_page.h"
#include "platform/name_pattern.h"

namespace plat {

bool namePatternMatches(const std::string& pattern, const std::string& name) {
  return NamePattern(upperCopy(pattern)).matches(upperCopy(name));
}

std::vector<DirEntry> matchingFiles(const FileTable& files, const std::string& directoryText,
                                    const std::string& pattern) {
  const NamePattern folded(upperCopy(pattern));
  std::vector<DirEntry> found;
  for (DirEntry& entry : files.list(directoryText.empty() ? "." : directoryText)) {
    // A control byte in a name (a line feed) would break every list the name is put on.
    if (entry.name[0] == '.' || !entry.info.isRegular || hasControlByte(entry.name)) continue;
    if (folded.matches(upperCopy(entry.name))) found.push_back(std::move(entry));
  }
  return found;
}

}  // namespace plat
