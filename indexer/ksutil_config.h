// Settings of an index run and the keyword lines of ksutil.cfg that set them.
#pragma once
#include <cstdio>
#include <string>

#include "common/text.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace ks {

constexpr size_t kKsutilLineLength = 1023;
constexpr size_t kContinuationCapacity = 262;
constexpr size_t kIndexNameCapacity = 255;

struct KsutilSettings {
  bool cd = false;              // run kind: CD run ("-C") or hard-disk run ("-H")
  int descBegin = 13;           // DESCBEGIN, never below 1
  std::string continuation;     // BEGINMEHRZEILE; a blank is added after reading
  bool graphicsFilter = false;  // GRAFIKFILTER
  std::string mainIndex;        // HDMAININDEX / CDMAININDEX
  std::string descIndex;        // HDMAINDESCINDEX / CDMAINDESCINDEX
  std::string pathIndex;        // HDMAINPATHINDEX / CDMAINPATHINDEX
  std::string longIndex;        // HDLONGINDEX / CDLONGINDEX; empty: derived from mainIndex

  const char* areaPrefix() const { return cd ? "CD " : "HD "; }
};

// The configuration file name for the program path: the path up to its first "." and
// "cfg" when the upper-cased path holds ".EXE", otherwise "ksutil.cfg".
std::string ksutilConfigName(std::string programPath);

// Applies one trimmed, upper-cased configuration line of the settings pass. written is
// the same line as it stands in the file (DRIVE keeps the case of its directory).
void applySetting(KsutilSettings& settings, const std::string& line, const std::string& written,
                  plat::DriveMap& drives);

// Applies a DRIVE line; false when the line is none.
bool applyDriveLine(const std::string& line, const std::string& written, plat::DriveMap& drives);

// Reads the configuration lines, trimmed and upper-cased, handing each non-comment line
// with its written form to apply.
template <typename Apply>
void readConfigLines(FILE* file, Apply apply) {
  std::string written, line;
  while (plat::readLine(file, written, kKsutilLineLength)) {
    trimBoth(tabsToBlanks(written));
    line = upperCopy(written);
    if (!line.empty() && line[0] != ';') apply(line, written);
  }
}

// The language a LANGUAGE line names, in the form of locale names ("LANGUAGE EN_GB"
// gives "en_GB"); false when the line is none or names none.
bool languageLine(const std::string& line, std::string& language);

// The language the configuration names, the last LANGUAGE line deciding; empty when none.
std::string configuredLanguage(FILE* file);

}  // namespace ks
