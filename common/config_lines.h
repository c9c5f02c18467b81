// The lines of a configuration file (kestal.cfg, ksutil.cfg) as their readers take them.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace ks {

// One line of the file, every line counted, comments and empty lines too.
struct ConfigLine {
  std::string written;  // tabs as blanks, trimmed, in the case it is written
  std::string upper;    // the same, upper-cased: what keywords are matched against

  // Whether a reader skips the line: empty, or a comment (";").
  bool skipped() const { return upper.empty() || upper[0] == ';'; }
};

// The line as the readers take it.
ConfigLine configLine(std::string written);

// Reads every line of the file; a line longer than lineLength bytes is read in pieces,
// each a line of its own.
std::vector<ConfigLine> readConfigLines(FILE* file, size_t lineLength);

// Reads every line of the file through the file table (its drive map and case-blind
// lookup); none when the file cannot be opened.
std::optional<std::vector<ConfigLine>> readConfigFile(plat::FileTable& files,
                                                      const std::string& name,
                                                      size_t lineLength);

// The language a LANGUAGE line names, in the form of locale names ("LANGUAGE EN_GB"
// gives "en_GB"); false when the upper-cased line is none or names none.
bool languageLine(const std::string& line, std::string& language);

// The language the configuration names, the last LANGUAGE line deciding; empty when none.
std::string configuredLanguage(const std::vector<ConfigLine>& lines);

// What the programs say of a configured path whose drive letter no DRIVE line maps.
std::string unmappedDriveText(const std::string& path);

}  // namespace ks
