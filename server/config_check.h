// The configuration test "kestal CFG": what is wrong in kestal.cfg, line by line.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "common/long_name_index.h"
#include "server/server_config.h"

namespace plat {
class Console;
}

namespace ks {

struct ServerRun;

// Exit code of a configuration test that found something wrong.
constexpr int kExitConfigFaults = 1;

// What the test learns about a path of the configuration.
struct PathState {
  bool resolved = false;  // no unmapped drive letter
  bool exists = false;
  bool directory = false;
  bool regular = false;
  bool readable = false, writable = false, executable = false;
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

// A line of the configuration as the reader matched it.
struct CheckedLine {
  int number = 0;       // counted from 0, as the test announces it
  std::string keyword;  // the keyword the line matched; empty when none did
  std::string bare;     // a keyword that the line holds without a value
  std::string value;    // upper-cased
  std::string kept;     // as written
  std::string written;  // the whole line as written
};

struct Finding {
  int line;  // counted from 1, as an editor counts
  std::string text;
  // Something that works, but likely not as the sysop means it; the test still passes.
  bool warning = false;
};

class ConfigCheck {
 public:
  // cfg is the configuration being read: the test looks at what each line set.
  ConfigCheck(const PathProbe& disk, const ServerConfig& cfg) : disk_(disk), cfg_(cfg) {}

  // Checks the line at once: keyword, numbers, ranges, and the paths the reading itself
  // uses. Paths that the run uses later are noted for finish().
  void line(const CheckedLine& line);
  // The whole file has been read: it has so many lines.
  void fileRead(int lines) { lines_ = lines; }
  // Checks the noted paths as the run finds them once the whole file is read, and what
  // the file as a whole lacks.
  void finish();
  // What was found, in line order.
  std::vector<Finding> findings() const;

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

  void add(const std::string& text, bool warning = false);
  // Whether the keyword names a path; checks it or notes it.
  bool checkPathKeyword(const CheckedLine& line);
  void checkValueKeyword(const CheckedLine& line);
  void note(const std::string& path, Need need) { noted_.push_back({line_, keyword_, path, need}); }
  void checkPath(const std::string& path, Need need);
  void checkFile(const std::string& path, const PathState& state, Need need);
  void checkDirectory(const std::string& path, const PathState& state, bool write);
  void checkNumber(const std::string& value, bool taskField);
  bool checkTaskField(const std::string& word, bool starAnywhere);
  void checkTimeWindow(const std::string& value, bool crazyHour);
  void checkAddress(const std::string& value);
  void checkMagic(const std::string& entry);
  void checkNamed(const std::string& value, Need need);
  void checkDrive(const std::string& kept);
  void checkLanguage(const std::string& language);
  void checkNotFoundProgram(const std::string& kept);
  bool onProgramPath(const std::string& name) const;
  void checkMissingKeywords();
  void checkSessionPassword();
  void checkLongNameIndexes();

  const PathProbe& disk_;
  const ServerConfig& cfg_;
  std::vector<Finding> findings_;
  std::vector<Noted> noted_;
  int line_ = 0;
  std::string keyword_;
  int logLine_ = 0;  // line of the first LOGFILE
  int lines_ = 0;
  std::set<std::string> seen_;  // keywords that have a line, with or without a value
  int binkdLine_ = 0;           // line of the MAILER line when the last one says BINKD
  int noPasswordFileLine_ = 0;  // line of the PASSWORDFILE line when the last one says NEIN
};

// Prints what was found and the closing line; returns the exit code of the test.
int reportFindings(const std::vector<Finding>& findings, plat::Console& console);

// Reads the configuration with the test and reports; exitCode: that of the test. False
// when the file cannot be read (the console and the log say so).
bool checkConfiguration(ServerRun& run, int& exitCode);

}  // namespace ks
