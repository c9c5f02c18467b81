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

bool resolvePath(const std::string& text, const DriveMap& drives, std::string& native,
                 DirectoryCache* directories) {
  if (text.empty()) return false;
  DirectoryCache once;
  if (!directories) directories = &once;
  std::string base;
  size_t pos = 0;
  if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
    const std::string* dir = drives.find(text[0]);
    if (!dir) return false;
    base = *dir;
    if (base.empty()) base = "/";
    pos = 2;
  } else if (isSeparator(text[0])) {
    base = "/";
  }
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = pos; i < text.size(); ++i) {
    if (isSeparator(text[i])) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += text[i];
    }
  }
  if (!part.empty()) parts.push_back(part);

  std::string path = base;
  bool lookup = true;
  for (const std::string& name : parts) {
    std::string candidate = join(path, name);
    if (lookup && !exists(candidate)) {
      std::string found;
      if (name != "." && name != ".." && directories->findFolded(path, name, found)) {
        candidate = join(path, found);
      } else {
        lookup = false;  // nothing below a missing component can exist
      }
    }
    path = candidate;
  }
  if (path.empty()) path = ".";
  if (isSeparator(text.back()) && path.back() != '/') path += '/';
  native = path;
  return true;
}

}  // namespace plat
