#include "platform/paths.h"

#include <sys/stat.h>

#include <cctype>
#include <vector>

namespace plat {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Configuration values lose blanks and control white space before, blanks and line
// ends after.
bool isLeadingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isTrailingSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

void trimValue(std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isLeadingSpace(text[begin])) ++begin;
  while (end > begin && isTrailingSpace(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

}  // namespace

void DriveMap::set(char letter, const std::string& directory) {
  map_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = directory;
}

const std::string* DriveMap::find(char letter) const {
  auto it = map_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return it == map_.end() ? nullptr : &it->second;
}

bool parseDriveLine(const std::string& value, char& letter, std::string& directory) {
  if (value.size() < 2 || !std::isalpha(static_cast<unsigned char>(value[0])) || value[1] != ':')
    return false;
  std::string rest = value.substr(2);
  trimValue(rest);
  if (rest.empty()) return false;
  letter = value[0];
  directory = rest;
  return true;
}

namespace {

// A path text cut into its start (the mapped drive, the root or nothing) and its names.
struct PathParts {
  std::string base;
  std::vector<std::string> names;
};

// False for an empty text or an unmapped drive.
bool splitPath(const std::string& text, const DriveMap& drives, PathParts& split) {
  if (text.empty()) return false;
  size_t pos = 0;
  split = PathParts();
  if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
    const std::string* dir = drives.find(text[0]);
    if (!dir) return false;
    split.base = dir->empty() ? "/" : *dir;
    pos = 2;
  } else if (isSeparator(text[0])) {
    split.base = "/";
  }
  std::string name;
  for (size_t i = pos; i < text.size(); ++i) {
    if (isSeparator(text[i])) {
      if (!name.empty()) split.names.push_back(name);
      name.clear();
    } else {
      name += text[i];
    }
  }
  if (!name.empty()) split.names.push_back(name);
  return true;
}

// The start and the first count names, as written.
std::string joined(const PathParts& split, size_t count) {
  std::string path = split.base;
  for (size_t i = 0; i < count; ++i) path = join(path, split.names[i]);
  return path;
}

// The start and every name in ASCII lower case.
std::string lowered(const PathParts& split) {
  std::string path = split.base;
  for (std::string name : split.names) {
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    path = join(path, name);
  }
  return path;
}

bool isDotName(const std::string& name) { return name == "." || name == ".."; }

// Name by name: each that does not exist as written takes the entry that matches it
// case-insensitively; nothing below a missing one can exist. The whole path is known not
// to exist as written.
std::string searched(const PathParts& split, DirectoryCache& directories) {
  std::string path = split.base;
  bool lookup = true, asWritten = true;
  for (size_t i = 0; i < split.names.size(); ++i) {
    const std::string& name = split.names[i];
    std::string candidate = join(path, name);
    const bool knownMissing = asWritten && i + 1 == split.names.size();
    if (lookup && (knownMissing || !exists(candidate))) {
      std::string found;
      lookup = !isDotName(name) && directories.findFolded(path, name, found);
      if (lookup) {
        candidate = join(path, found);
        asWritten = asWritten && found == name;
      }
    }
    path = candidate;
  }
  return path;
}

// A path that exists as written is found with one lookup, a new name in a directory that
// exists as written with that directory's listing; only otherwise is every name looked
// at. Each way gives what looking at every name gives.
std::string located(const PathParts& split, DirectoryCache& directories) {
  const size_t count = split.names.size();
  if (count == 0) return split.base;
  std::string whole = joined(split, count);
  if (exists(whole)) return whole;
  // Linux file bases keep their names in lower case: that form is the second guess,
  // before any directory is read.
  std::string lower = lowered(split);
  if (lower != whole && exists(lower)) return lower;
  const std::string parent = joined(split, count - 1);
  const std::string& name = split.names.back();
  if (isDotName(name)) {
    if (count == 1 || exists(parent)) return whole;
    return searched(split, directories);
  }
  std::string found;
  switch (directories.lookUp(parent, name, found)) {
    case DirectoryCache::Folded::Found:
      return join(parent, found);
    case DirectoryCache::Folded::NotFound:
      return whole;
    case DirectoryCache::Folded::NoDirectory:
      break;
  }
  return count == 1 ? whole : searched(split, directories);
}

// The trailing separator of the text kept; "." for nothing.
std::string finished(std::string path, const std::string& text) {
  if (path.empty()) path = ".";
  if (isSeparator(text.back()) && path.back() != '/') path += '/';
  return path;
}

}  // namespace

bool resolvePath(const std::string& text, const DriveMap& drives, std::string& native,
                 DirectoryCache* directories) {
  PathParts split;
  if (!splitPath(text, drives, split)) return false;
  DirectoryCache once;
  native = finished(located(split, directories ? *directories : once), text);
  return true;
}

bool resolveWritten(const std::string& written, const std::string& text, const DriveMap& drives,
                    std::string& native, DirectoryCache* directories) {
  PathParts asWritten, upper;
  if (written == text || !splitPath(written, drives, asWritten) ||
      !splitPath(text, drives, upper) || upper.names.empty() ||
      asWritten.names.size() != upper.names.size())
    return resolvePath(text, drives, native, directories);
  DirectoryCache once;
  DirectoryCache& listings = directories ? *directories : once;
  const size_t count = upper.names.size();
  std::string path = joined(asWritten, count);
  if (!exists(path)) {
    // A new name in a directory that exists as written is named as the text names it.
    const std::string parent = joined(asWritten, count - 1);
    const std::string& name = upper.names.back();
    std::string found;
    DirectoryCache::Folded folded = isDotName(name) ? DirectoryCache::Folded::NoDirectory
                                                    : listings.lookUp(parent, name, found);
    if (folded == DirectoryCache::Folded::Found) path = join(parent, found);
    else if (folded == DirectoryCache::Folded::NotFound) path = join(parent, name);
    else path = located(upper, listings);
  }
  native = finished(path, text);
  return true;
}

}  // namespace plat
