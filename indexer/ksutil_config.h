// Settings of an index run and the keyword lines of ksutil.cfg that set them.
#pragma once
#include <string>
#include <vector>

#include "common/config_lines.h"
#include "indexer/exclusions.h"
#include "platform/paths.h"

namespace ks {

constexpr size_t kKsutilLineLength = 1023;
constexpr size_t kContinuationCapacity = 262;
constexpr size_t kIndexNameCapacity = 255;
constexpr int kDefaultListWidth = 79;
constexpr int kMinListWidth = 50;  // room for name, size, date and some description
constexpr int kMaxListWidth = 250;
constexpr int kDefaultNewFilesDays = 14;
constexpr int kMaxNewFilesDays = 36500;

struct KsutilSettings {
  bool cd = false;              // run kind: CD run ("-C") or hard-disk run ("-H")
  int descBegin = 13;           // DESCBEGIN, never below 1
  std::string continuation;     // BEGINMEHRZEILE; a blank is added after reading
  bool graphicsFilter = false;  // GRAFIKFILTER
  std::string mainIndex;        // HDMAININDEX / CDMAININDEX
  std::string descIndex;        // HDMAINDESCINDEX / CDMAINDESCINDEX
  std::string pathIndex;        // HDMAINPATHINDEX / CDMAINPATHINDEX
  std::string longIndex;        // HDLONGINDEX / CDLONGINDEX; empty: derived from mainIndex
  plat::DriveMap drives;        // DRIVE lines, the last one of a letter deciding
  Exclusions exclusions;        // EXCLUDE lines, wherever they stand
  // The file lists written with the index set, as written (case kept); empty: none.
  std::string allFilesList;                 // HDALLFILES / CDALLFILES
  std::string newFilesList;                 // HDNEWFILES / CDNEWFILES
  int newFilesDays = kDefaultNewFilesDays;  // NEWFILESDAYS, at least 1
  int listWidth = kDefaultListWidth;        // LISTWIDTH, kMinListWidth to kMaxListWidth
  bool listUtf8 = false;                    // LISTUTF8: UTF-8 instead of code page 850
  bool listZip = false;                     // LISTZIP: a ZIP copy beside each list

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

// Reads the lines into the settings of a run of the kind (CD or hard disk). Nothing is
// opened: the run maps the drives when it starts.
KsutilSettings parseKsutilSettings(const std::vector<ConfigLine>& lines, bool cd);

}  // namespace ks
