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
  } else {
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
