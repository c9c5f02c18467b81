// Area lines of ksutil.cfg: kind, access letter, directory, list file and password.
#pragma once
#include <string>

namespace ks {

constexpr size_t kAreaDirectoryLength = 99;
constexpr size_t kAreaPasswordLength = 19;
constexpr size_t kListNameLength = 127;

// An area line whose list part ends with the word "*" is indexed from its directory:
// every regular file in it, with the description from the list when one is named. "**"
// takes the subdirectories as well.
struct AreaLine {
  int accessLevel = 3;
  std::string directory;  // ends with a backslash
  std::string listFile;   // may be empty in an area indexed from its directory
  std::string password;
  bool fromDirectory = false;
  bool subdirectories = false;
};

enum class AreaLineError {
  None,
  BadAccessLetter,  // column 4 holds neither A, K, P nor a blank
  NoListFile,      // no blank after a plain directory, or nothing after the directory
  NoClosingQuote,  // quoted directory without its closing quote
  DirectoryTooLong,
  PasswordTooLong,
  ListNameTooLong,
};

// Access level of the letter in column 4: "A" 1, "K" 2, anything else 3.
int accessLevelFor(char letter);
// Whether column 4 holds a letter the line may have: A, K, P or a blank. Any other (a
// directory begun one column early, a letter of another meaning) would index the area
// otherwise than written.
bool isAccessLetter(char letter);

// Parses a trimmed, upper-cased area line ("HD " or "CD " in columns 1 to 3). Values that do
// not fit their fields, and an unknown access letter, refuse the line rather than store a
// different directory, password or access level.
AreaLineError parseAreaLine(const std::string& line, AreaLine& area);

// Why a line was refused, for the console, in German; plat::tr() gives the language of the run.
const char* areaLineErrorText(AreaLineError error);

}  // namespace ks
