#include "indexer/area_line.h"

#include "common/text.h"
#include "platform/translation.h"

namespace ks {

int accessLevelFor(char letter) {
  if (letter == 'A') return 1;
  if (letter == 'K') return 2;
  return 3;
}

bool isAccessLetter(char letter) {
  return letter == 'A' || letter == 'K' || letter == 'P' || letter == ' ';
}

namespace {

// Splits the directory part from the list part.
AreaLineError splitDirectory(const std::string& rest, std::string& directory, std::string& list) {
  if (!rest.empty() && rest[0] == '"') {
    size_t close = rest.find('"', 1);
    if (close == std::string::npos) return AreaLineError::NoClosingQuote;
    directory = rest.substr(1, close - 1);
    list = rest.substr(close + 1);
    for (char& c : list)
      if (c == '"') c = ' ';
    trimBoth(list);
    return AreaLineError::None;
  }
  size_t blank = rest.find(' ');
  if (blank == std::string::npos) return AreaLineError::NoListFile;
  directory = rest.substr(0, blank);
  trimBoth(directory);
  list = rest.substr(blank + 1);
  trimBoth(list);
  return AreaLineError::None;
}

// Takes the marker of an area indexed from its directory off the end of the list part.
void takeDirectoryMarker(std::string& list, AreaLine& area) {
  for (const char* marker : {"**", "*"}) {
    std::string word = marker;
    bool alone = list == word;
    bool last = list.size() > word.size() && list.compare(list.size() - word.size(), word.size(), word) == 0 &&
                list[list.size() - word.size() - 1] == ' ';
    if (!alone && !last) continue;
    area.fromDirectory = true;
    area.subdirectories = word == "**";
    list.erase(list.size() - word.size());
    trimBoth(list);
    return;
  }
}

}  // namespace

AreaLineError parseAreaLine(const std::string& line, AreaLine& area) {
  area = AreaLine();
  char letter = line.size() > 3 ? line[3] : ' ';
  if (!isAccessLetter(letter)) return AreaLineError::BadAccessLetter;
  area.accessLevel = accessLevelFor(letter);
  std::string rest = line.size() > 4 ? line.substr(4) : std::string();
  trimLeft(rest);
  std::string list;
  AreaLineError error = splitDirectory(rest, area.directory, list);
  if (error != AreaLineError::None) return error;
  if (area.directory.empty() || area.directory.back() != '\\') area.directory += '\\';

  size_t bang = list.find('!');
  if (bang != std::string::npos) {
    area.password = list.substr(bang + 1);
    trimBoth(area.password);
    list.erase(bang);
    trimBoth(list);
  }
  takeDirectoryMarker(list, area);
  area.listFile = list;
  if (area.listFile.empty() && !area.fromDirectory) return AreaLineError::NoListFile;
  if (area.directory.size() > kAreaDirectoryLength) return AreaLineError::DirectoryTooLong;
  if (area.password.size() > kAreaPasswordLength) return AreaLineError::PasswordTooLong;
  if (area.listFile.size() > kListNameLength) return AreaLineError::ListNameTooLong;
  return AreaLineError::None;
}

const char* areaLineErrorText(AreaLineError error) {
  switch (error) {
    case AreaLineError::None:
      return "";
    case AreaLineError::BadAccessLetter:
      return plat::trMark("Zugriff nicht A, K, P oder leer");
    case AreaLineError::NoListFile:
      return plat::trMark("keine Dateiliste");
    case AreaLineError::NoClosingQuote:
      return plat::trMark("schliessendes \" fehlt");
    case AreaLineError::DirectoryTooLong:
      return plat::trMark("Verzeichnis l\x84nger als 99 Zeichen");
    case AreaLineError::PasswordTooLong:
      return plat::trMark("Passwort l\x84nger als 19 Zeichen");
    case AreaLineError::ListNameTooLong:
      return plat::trMark("Dateiliste l\x84nger als 127 Zeichen");
  }
  return "";
}

}  // namespace ks
