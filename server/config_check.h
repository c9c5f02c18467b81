// The configuration test "kestal CFG": what is wrong in kestal.cfg, line by line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/long_name_index.h"
#include "server/config.h"
#include "server/config_open.h"

namespace plat {
class Console;
}

namespace ks {

struct ServerRun;

// A shorter match than this is chance, not the path the line names.
constexpr size_t kLeastWrittenMatch = 2;

// Exit code of a configuration test that found something wrong.
constexpr int kExitConfigFaults = 1;

// What the test learns about a path of the configuration.
struct PathState {
  bool resolved = false;  // no unmapped drive letter
  bool exists = false;
  bool directory = false;
  bool regular = false;
  bool readable = false, writable = false, executable = false;
  int64_t size = 0;
};

// The disk as the test sees it, for the user running the test.
class PathProbe {
 public:
  virtual ~PathProbe() = default;
  virtual PathState probe(const std::string& path) const = 0;
  // The path as messages show it.
  virtual std::string shown(const std::string& path) const = 0;
  // The directories a program named without a path is looked for in (PATH).
  virtual std::vector<std::string> programDirectories() const;
  // The state of a set's long-name index: longIndex, or the one beside the main index
  // when empty.
  virtual LongNameState longNameState(const std::string& mainIndex,
                                      const std::string& longIndex) const {
    static_cast<void>(mainIndex);
    static_cast<void>(longIndex);
    return LongNameState::Missing;
  }
};

// What the disk says about the paths of the configuration, line by line as the run is
// opened.
class ConfigCheck : public OpenFollower {
 public:
  // lines: the lines of the parse, in order.
  ConfigCheck(const PathProbe& disk, const std::vector<CheckedLine>& lines)
      : disk_(disk), lines_(lines) {}

  // Checks at once the paths the opening itself uses, with the drives mapped so far;
  // paths that the run uses later are noted for finish().
  void lineOpened(int line, const std::vector<std::string>& included) override;
  // Checks the noted paths as the run finds them once the whole file is read, and the
  // caller database; lines: how many lines the file has.
  void finish(int lines);
  // What was found, in the order found.
  const std::vector<Finding>& findings() const { return findings_; }

 private:
  enum class Need {
    FileToRead,
    IndexFile,
    Program,
    DirectoryToRead,
    DirectoryToWrite,
    FileToAppend
  };
  struct Noted {
    int line;
    std::string keyword;
    std::string path;
    Need need;
  };

  // A warning is listed, but the test still passes.
  void add(const std::string& text, bool warning = false);
  const std::string& writtenLine() const;
  // A path of the current line as messages show it: in the case the sysop wrote it.
  std::string shown(const std::string& path) const;
  void line(const CheckedLine& line);
  void checkIncluded(const std::string& entry);
  void note(const std::string& path, Need need) { noted_.push_back({line_, keyword_, path, need}); }
  void checkPath(const std::string& path, Need need);
  void checkFile(const std::string& path, const PathState& state, Need need);
  void checkDirectory(const std::string& path, const PathState& state, bool write);
  void checkMagic(const std::string& entry);
  void checkNamed(const std::string& value, Need need);
  void checkDrive(const std::string& kept);
  void checkLanguage(const std::string& language);
  void checkNotFoundProgram(const std::string& kept);
  bool onProgramPath(const std::string& name) const;
  void checkLongNameIndexes();
  void checkCallerFile();

  const PathProbe& disk_;
  const std::vector<CheckedLine>& lines_;
  size_t next_ = 0;  // of lines_, the first not yet checked
  std::vector<Finding> findings_;
  std::vector<Noted> noted_;
  int line_ = 0;
  std::string keyword_;
};

// The path (upper-cased as the run uses it) in the case of the written line where the line
// holds it: the longest start of the path the line holds, case-blind, taken from the line;
// the rest (a separator the run added) as it is.
std::string caseAsWritten(const std::string& path, const std::string& written);

// Prints what was found and the closing line; returns the exit code of the test.
int reportFindings(const std::vector<Finding>& findings, plat::Console& console);

// Opens the run from the parse as the test does, probing the disk; what the text and the
// disk show wrong, in line order. None when the run cannot be opened (the console and the
// log say so).
std::optional<std::vector<Finding>> testConfiguration(ServerRun& run,
                                                      const std::optional<ParsedConfig>& parsed,
                                                      const PathProbe& disk);

// "kestal CFG": tests the configuration on the run's disk and reports; the exit code of the
// test, none when the run cannot be opened.
std::optional<int> checkConfiguration(ServerRun& run, const std::optional<ParsedConfig>& parsed);

}  // namespace ks
