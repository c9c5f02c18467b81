#include "indexer/ksutil_config.h"

#include "common/text.h"

namespace ks {

namespace {

// Whether line starts with keyword; sets value to the trimmed rest.
bool keyword(const std::string& line, const char* key, std::string& value) {
  std::string head = key;
  if (line.compare(0, head.size(), head) != 0) return false;
  value = line.substr(head.size());
  trimBoth(value);
  return true;
}

void setIndexName(std::string& setting, const std::string& value) {
  setting = value;
  cutTo(setting, kIndexNameCapacity);
}

// The value of a keyword line as it stands in the file: upper-casing keeps the length.
std::string writtenValue(const std::string& written, const std::string& key) {
  std::string value = written.substr(std::string(key).size());
  trimBoth(value);
  cutTo(value, kIndexNameCapacity);
  return value;
}

int clamped(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The keywords of the file lists; false when the line is none of them.
bool applyListSetting(KsutilSettings& s, const std::string& line, const std::string& written) {
  std::string value;
  const char* allFiles = s.cd ? "CDALLFILES " : "HDALLFILES ";
  const char* newFiles = s.cd ? "CDNEWFILES " : "HDNEWFILES ";
  if (keyword(line, allFiles, value)) {
    s.allFilesList = writtenValue(written, allFiles);
  } else if (keyword(line, newFiles, value)) {
    s.newFilesList = writtenValue(written, newFiles);
  } else if (keyword(line, "NEWFILESDAYS ", value)) {
    s.newFilesDays = clamped(readNumber(value), 1, kMaxNewFilesDays);
  } else if (keyword(line, "LISTWIDTH ", value)) {
    s.listWidth = clamped(readNumber(value), kMinListWidth, kMaxListWidth);
  } else if (line == "LISTUTF8") {
    s.listUtf8 = true;
  } else if (line == "LISTZIP") {
    s.listZip = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string ksutilConfigName(std::string programPath) {
  upperCaseDe(programPath);
  if (programPath.find(".EXE") == std::string::npos) return "ksutil.cfg";
  return programPath.substr(0, programPath.find('.') + 1) + "cfg";
}

bool applyDriveLine(const std::string& line, const std::string& written, plat::DriveMap& drives) {
  std::string value;
  if (!keyword(line, "DRIVE ", value)) return false;
  std::string kept = written.substr(6);
  trimBoth(kept);
  char letter;
  std::string directory;
  if (plat::parseDriveLine(kept, letter, directory)) drives.set(letter, directory);
  return true;
}

void applySetting(KsutilSettings& s, const std::string& line, const std::string& written,
                  plat::DriveMap& drives) {
  std::string value;
  if (keyword(line, "DESCBEGIN ", value)) {
    s.descBegin = readNumber(value);
    if (s.descBegin < 1) s.descBegin = 1;  // a column before the line start means the start
  } else if (keyword(line, "BEGINMEHRZEILE ", value)) {
    s.continuation = value;
    cutTo(s.continuation, kContinuationCapacity);
  } else if (line.compare(0, 12, "GRAFIKFILTER") == 0) {
    s.graphicsFilter = true;
  } else if (keyword(line, s.cd ? "CDMAININDEX " : "HDMAININDEX ", value)) {
    setIndexName(s.mainIndex, value);
  } else if (keyword(line, s.cd ? "CDMAINDESCINDEX " : "HDMAINDESCINDEX ", value)) {
    setIndexName(s.descIndex, value);
  } else if (keyword(line, s.cd ? "CDMAINPATHINDEX " : "HDMAINPATHINDEX ", value)) {
    setIndexName(s.pathIndex, value);
  } else if (keyword(line, s.cd ? "CDLONGINDEX " : "HDLONGINDEX ", value)) {
    setIndexName(s.longIndex, value);
  } else if (keyword(line, "EXCLUDE ", value)) {
    // As written: the upper-cased line has its code page 850 letters folded byte by byte,
    // which would change UTF-8 ones; the pattern folds names and itself alike.
    std::string pattern = written.substr(8);
    trimBoth(pattern);
    s.exclusions.add(pattern);
  } else if (!applyListSetting(s, line, written)) {
    applyDriveLine(line, written, drives);
  }
}

KsutilSettings parseKsutilSettings(const std::vector<ConfigLine>& lines, bool cd) {
  KsutilSettings settings;
  settings.cd = cd;
  for (const ConfigLine& line : lines)
    if (!line.skipped()) applySetting(settings, line.upper, line.written, settings.drives);
  settings.continuation += ' ';
  return settings;
}

}  // namespace ks
