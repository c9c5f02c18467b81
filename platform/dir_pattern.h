// The files of a directory chosen by a DOS-style name pattern.
#pragma once
#include <string>
#include <vector>

#include "platform/files.h"

namespace plat {

// Whether the name matches the pattern, letters compared without regard to case: "*"
// stands for any run of characters (none included), "?" for exactly one.
bool namePatternMatches(const std::string& pattern, const std::string& name);

// The regular files of the directory (links to regular files included) whose names match
// the pattern, in byte order of their names. Names beginning with "." are hidden and left
// out, and so are names holding a control byte. An empty directory text is the current
// directory. Empty when the directory cannot be read.
std::vector<DirEntry> matchingFiles(const FileTable& files, const std::string& directoryText,
                                    const std::string& pattern);

}  // namespace plat
