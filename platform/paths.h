// DOS-style path text to native Linux paths: drive letters through a drive map, both
// separators, and case-insensitive lookup of components that do not exist as written.
#pragma once
#include <map>
#include <string>

#include "platform/directory_cache.h"

namespace plat {

class DriveMap {
 public:
  // Maps drive letter (either case) to a native directory; a later call replaces it.
  void set(char letter, const std::string& directory);
  // Returns nullptr when the letter is not mapped.
  const std::string* find(char letter) const;
  bool empty() const { return map_.empty(); }

 private:
  std::map<char, std::string> map_;
};

// Parses "X: <directory>" (the argument of a DRIVE line). Returns false when malformed.
bool parseDriveLine(const std::string& value, char& letter, std::string& directory);

// Resolves text to a native path. Returns false when it names an unmapped drive or is empty.
// A path that does not exist as written but with every name in lower case (as Linux file
// bases keep them) is taken in that form; otherwise a component that does not exist as
// written takes the name of the first entry in byte order that matches it
// case-insensitively; directories are read through the given cache,
// or afresh without one. A path that exists as written costs one lookup.
bool resolvePath(const std::string& text, const DriveMap& drives, std::string& native,
                 DirectoryCache* directories = nullptr);

// Resolves text, the upper-cased form of written: written as it stands when that exists
// (one lookup); a name that does not exist in a directory that exists as written takes
// the entry that matches it, or the name as text has it; otherwise text as resolvePath
// resolves it.
bool resolveWritten(const std::string& written, const std::string& text, const DriveMap& drives,
                    std::string& native, DirectoryCache* directories = nullptr);

}  // namespace plat
