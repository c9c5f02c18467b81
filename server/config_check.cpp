#include "server/config_check.h"

#include <algorithm>

#include "common/caller_record.h"
#include "common/config_lines.h"
#include "common/index_files.h"
#include "common/text.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/translation.h"
#include "server/magic_names.h"
#include "server/not_found_command.h"
#include "server/server_run.h"
#include "server/services.h"

namespace ks {

namespace {

// The disk through the run's file table: its drive map and case-blind lookup.
class FilesProbe : public PathProbe {
 public:
  explicit FilesProbe(const plat::FileTable& files) : files_(files) {}
  PathState probe(const std::string& path) const override {
    PathState state;
    std::optional<std::string> native = files_.native(path);
    if (!native) return state;
    state.resolved = true;
    plat::FileInfo info;
    if (!files_.stat(path, info)) return state;
    state.exists = true;
    state.directory = info.isDirectory;
    state.regular = info.isRegular;
    state.size = info.size;
    state.readable = plat::mayUse(*native, plat::kMayRead);
    state.writable = plat::mayUse(*native, plat::kMayWrite);
    state.executable = plat::mayUse(*native, plat::kMayExecute) &&
                       (info.isDirectory || plat::startsAsProgram(*native));
    return state;
  }
  std::string shown(const std::string& path) const override { return files_.shown(path); }
  LongNameState longNameState(const std::string& mainIndex,
                              const std::string& longIndex) const override {
    return longNameIndexState(files_, mainIndex, longIndex);
  }

 private:
  const plat::FileTable& files_;
};

// The directory a file of the path is in: up to its last separator, "." without one.
std::string directoryOf(const std::string& path) {
  std::string text = path;
  while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  size_t separator = text.find_last_of("\\/");
  if (separator != std::string::npos) return text.substr(0, separator + 1);
  if (text.size() >= 2 && text[1] == ':') return text.substr(0, 2);
  return ".";
}

}  // namespace

std::string caseAsWritten(const std::string& path, const std::string& written) {
  const std::string upper = upperCopy(written);
  const std::string upperPath = upperCopy(path);
  size_t bestStart = 0, bestLength = 0;
  for (size_t start = 0; start < upper.size(); ++start) {
    size_t length = 0;
    while (length < path.size() && start + length < upper.size() &&
           upperPath[length] == upper[start + length])
      ++length;
    if (length > bestLength) {
      bestStart = start;
      bestLength = length;
    }
  }
  if (bestLength < kLeastWrittenMatch) return path;
  return written.substr(bestStart, bestLength) + path.substr(bestLength);
}

std::vector<std::string> PathProbe::programDirectories() const {
  return plat::programDirectories();
}

// The line being checked as the sysop wrote it; empty for a line the parse did not keep.
const std::string& ConfigCheck::writtenLine() const {
  static const std::string none;
  for (const CheckedLine& line : lines_)
    if (line.number + 1 == line_) return line.written;
  return none;
}

std::string ConfigCheck::shown(const std::string& path) const {
  return disk_.shown(caseAsWritten(path, writtenLine()));
}

void ConfigCheck::add(const std::string& text, bool warning) {
  findings_.push_back({line_, keyword_.empty() ? text : keyword_ + ": " + text, warning});
}

void ConfigCheck::lineOpened(int line, const std::vector<std::string>& included) {
  for (const std::string& entry : included) {
    line_ = line + 1;
    keyword_ = "MAGIC";
    checkIncluded(entry);
  }
  for (; next_ < lines_.size() && lines_[next_].number <= line; ++next_) {
    line_ = lines_[next_].number + 1;
    keyword_ = lines_[next_].keyword;
    this->line(lines_[next_]);
  }
}

// An entry of a MAGICINCLUDE file: the text of its own, and what it names on the disk.
void ConfigCheck::checkIncluded(const std::string& entry) {
  std::string fault = magicEntryFault(entry);
  if (!fault.empty()) add(fault);
  checkMagic(entry);
}

// What the line names on the disk; what its text shows wrong the parse found.
void ConfigCheck::line(const CheckedLine& l) {
  const std::string& k = l.keyword;
  if (oneOf(k, {"KSHEADER", "KSFOOTER", "KSNOTFOUND", "CRAZYTEMPLATE", "TWITTEMPLATE",
                "SLOWTEMPLATE", "NOREQTEMPLATE"})) {
    note(l.value, Need::FileToRead);
  } else if (k == "PASSWORDFILE") {
    if (l.value != "NEIN") note(l.value, Need::FileToRead);
  } else if (oneOf(k, {"HDMAININDEX", "HDMAINDESCINDEX", "HDMAINPATHINDEX", "HDLONGINDEX",
                       "CDMAININDEX", "CDMAINDESCINDEX", "CDMAINPATHINDEX", "CDLONGINDEX"})) {
    note(l.value, Need::IndexFile);
  } else if (k == "PKTPATH") {
    note(l.setting, Need::DirectoryToWrite);
  } else if (k == "TEMPDIR") {
    // Made as the line was opened; when that failed, its parent is the trouble.
    bool made = disk_.probe(l.setting).exists;
    checkPath(made ? l.setting : directoryOf(l.setting), Need::DirectoryToWrite);
  } else if (k == "LOGFILE" || k == "REQUESTFILES") {
    checkPath(l.setting, Need::FileToAppend);
  } else if (k == "MAGICINCLUDE") {
    checkPath(l.value, Need::FileToRead);
  } else if (k == "MAGIC") {
    checkMagic(l.kept);
  } else if (k == "SERVICE" || k == "REQUESTMAIL") {
    checkNamed(l.value, k == "SERVICE" ? Need::Program : Need::FileToRead);
  } else if (k == "SENDDATEI" || k == "SENDMAIL") {
    note(sendEntryPath(l.value), Need::FileToRead);
  } else if (k == "DRIVE") {
    checkDrive(l.kept);
  } else if (k == "FILEPROBEXTERN") {
    checkNotFoundProgram(l.kept);
  } else if (k == "FILEPROBSEM") {
    note(l.value, Need::FileToAppend);
  } else if (k == "LANGUAGE") {
    // Whether the value is a language name at all the parse found.
    if (plat::isLanguageName(l.setting) && !plat::languageKnown(l.setting))
      add(formatText(plat::tr("%s ist unbekannt (kein Sprachkatalog gefunden)"),
                     l.setting.c_str()));
  }
}

void ConfigCheck::finish(int lines) {
  for (const Noted& noted : noted_) {
    line_ = noted.line;
    keyword_ = noted.keyword;
    checkPath(noted.path, noted.need);
  }
  checkLongNameIndexes();
  noted_.clear();
  line_ = lines + 1;
  keyword_.clear();
  checkCallerFile();
}

// kestal.usr, beside the configuration, is read and written by every call, and made by the
// first. No line names it: it is named after the last line.
void ConfigCheck::checkCallerFile() {
  PathState state = disk_.probe(kCallerFileName);
  std::string shownPath = disk_.shown(kCallerFileName);
  const char* shown = shownPath.c_str();
  if (!state.resolved) return;
  if (!state.exists) {
    PathState directory = disk_.probe(".");
    if (!directory.directory || !directory.writable || !directory.executable)
      add(formatText(plat::tr("Datei %s fehlt und kann nicht angelegt werden: Anrufe bekommen "
                              "die USER-Vorgaben und werden nicht gez\x84hlt"),
                     shown));
  } else if (!state.regular) {
    add(formatText(plat::tr("%s ist keine Datei"), shown));
  } else if (!state.readable || !state.writable) {
    add(formatText(plat::tr("Datei %s ist nicht les- und beschreibbar: Anrufe bekommen die "
                            "USER-Vorgaben und werden nicht gez\x84hlt"),
                   shown));
  }
}

namespace {

// The line that configures a set's long-name index (its last); none: beside the main index.
const CheckedLine* configuredLongIndex(const std::vector<CheckedLine>& lines, const char* keyword) {
  const CheckedLine* found = nullptr;
  for (const CheckedLine& line : lines)
    if (line.keyword == keyword) found = &line;
  return found;
}

// A main index that names files; without one (or an empty one) long names do not matter.
bool holdsFiles(const PathState& mainIndex) { return mainIndex.regular && mainIndex.size > 0; }

// What a long-name index a call does not use is, with its name and the ksutil option to run.
const char* longNameFinding(LongNameState state) {
  switch (state) {
    case LongNameState::Missing:
      return plat::trMark("Langnamen-Index %s fehlt, der Index ist von einer \x84lteren Version: "
                          "ksutil %s ausf\x81hren");
    case LongNameState::OlderVersion:
      return plat::trMark("Langnamen-Index %s ist von einer \x84lteren Version, ksutil %s "
                          "ausf\x81hren");
    default:
      return plat::trMark("Langnamen-Index %s geh\x94rt nicht zum Hauptindex, ksutil %s "
                          "ausf\x81hren");
  }
}

}  // namespace

// A set whose long-name index a call does not use loses its long names until ksutil runs
// again. A warning on the main index's line: calls are still answered.
void ConfigCheck::checkLongNameIndexes() {
  for (const Noted& noted : noted_) {
    bool cd = noted.keyword == "CDMAININDEX";
    if (!cd && noted.keyword != "HDMAININDEX") continue;
    const CheckedLine* configured =
        configuredLongIndex(lines_, cd ? "CDLONGINDEX" : "HDLONGINDEX");
    const std::string longIndex = configured ? configured->value : std::string();
    LongNameState state = disk_.longNameState(noted.path, longIndex);
    // ksutil writes a long-name index with every set: a set of files without one is older
    // than that, and a call names its files as the main index holds them (upper case).
    if (state == LongNameState::Fits) continue;
    if (state == LongNameState::Missing && !holdsFiles(disk_.probe(noted.path))) continue;
    line_ = noted.line;
    keyword_ = noted.keyword;
    // Without a configured name the file is the main index's with ".lng" appended.
    std::string named = configured
                            ? disk_.shown(caseAsWritten(longIndex, configured->written))
                            : shown(noted.path) + ".lng";
    add(formatText(plat::tr(longNameFinding(state)), named.c_str(), cd ? "-C" : "-H"), true);
  }
}

void ConfigCheck::checkPath(const std::string& path, Need need) {
  PathState state = disk_.probe(path);
  if (!state.resolved) {
    add(unmappedDriveText(path));
  } else if (need == Need::DirectoryToRead || need == Need::DirectoryToWrite) {
    checkDirectory(path, state, need == Need::DirectoryToWrite);
  } else if (need == Need::FileToAppend && !state.exists) {
    checkPath(directoryOf(path), Need::DirectoryToWrite);
  } else {
    checkFile(path, state, need);
  }
}

void ConfigCheck::checkFile(const std::string& path, const PathState& state, Need need) {
  std::string shownPath = shown(path);
  const char* shown = shownPath.c_str();
  if (!state.exists) {
    if (need == Need::IndexFile)
      add(formatText(plat::tr("Datei %s fehlt (ksutil %s legt sie an)"), shown,
                     keyword_[0] == 'C' ? "-C" : "-H"));
    else if (need == Need::Program)
      add(formatText(plat::tr("Programm %s fehlt"), shown));
    else
      add(formatText(plat::tr("Datei %s fehlt"), shown));
  } else if (!state.regular) {
    add(formatText(plat::tr("%s ist keine Datei"), shown));
  } else if (need == Need::FileToAppend ? !state.writable : !state.readable) {
    add(formatText(need == Need::FileToAppend ? plat::tr("Datei %s ist nicht beschreibbar")
                                              : plat::tr("Datei %s ist nicht lesbar"),
                   shown));
  } else if (need == Need::Program && !state.executable) {
    add(formatText(plat::tr("%s ist kein ausf\x81hrbares Programm"), shown));
  }
}

void ConfigCheck::checkDirectory(const std::string& path, const PathState& state, bool write) {
  std::string shownPath = shown(path);
  const char* shown = shownPath.c_str();
  if (!state.exists)
    add(formatText(plat::tr("Verzeichnis %s fehlt"), shown));
  else if (!state.directory)
    add(formatText(plat::tr("%s ist kein Verzeichnis"), shown));
  else if (!state.executable || (write ? !state.writable : !state.readable))
    add(formatText(write ? plat::tr("Verzeichnis %s ist nicht beschreibbar")
                         : plat::tr("Verzeichnis %s ist nicht lesbar"),
                   shown));
}

void ConfigCheck::checkMagic(const std::string& entry) {
  MagicEntry magic = parseMagicEntry(entry);
  if (magic.path.empty()) return;  // the text check names it
  if (magic.pattern) {
    std::string pattern = magic.path[0] == '#' ? magic.path.substr(1) : magic.path;
    note(directoryOf(pattern), Need::DirectoryToRead);
  } else {
    note(magic.path, Need::FileToRead);
  }
}

void ConfigCheck::checkNamed(const std::string& value, Need need) {
  NamedEntry named = parseNamedEntry(value);
  if (!named.path.empty()) note(named.path, need);
}

void ConfigCheck::checkDrive(const std::string& kept) {
  char letter;
  std::string directory;
  if (plat::parseDriveLine(kept, letter, directory)) checkPath(directory, Need::DirectoryToRead);
}

// The program as the run starts it: a path, or a name looked for through PATH; and the
// directory its list files are made in.
void ConfigCheck::checkNotFoundProgram(const std::string& kept) {
  NotFoundCommand command = parseNotFoundCommand(kept);
  if (isProgramPath(command.program))
    note(command.program, Need::Program);
  else if (!onProgramPath(command.program))
    add(formatText(plat::tr("Programm %s fehlt"), command.program.c_str()));
  note(directoryOf(command.listName), Need::DirectoryToWrite);
}

bool ConfigCheck::onProgramPath(const std::string& name) const {
  for (const std::string& directory : disk_.programDirectories()) {
    PathState state = disk_.probe(plat::nativeJoin(directory, name));
    if (state.regular && state.executable) return true;
  }
  return false;
}

int reportFindings(const std::vector<Finding>& findings, plat::Console& console) {
  if (!findings.empty()) console.print("\n");
  int errors = 0;
  for (const Finding& finding : findings) {
    std::string text = finding.text;
    replaceControlBytes(text);
    if (finding.warning) {
      console.print(plat::tr("\nZeile %d: Warnung: %s"), finding.line, text.c_str());
    } else {
      console.print(plat::tr("\nZeile %d: %s"), finding.line, text.c_str());
      ++errors;
    }
  }
  if (errors == 0) {
    console.print(plat::tr("\n\nScheinbar alles ok...\n"));
    return 0;
  }
  console.print(plat::trn("\n\n%d Fehler in der kestal.cfg gefunden !\n",
                          "\n\n%d Fehler in der kestal.cfg gefunden !\n",
                          static_cast<unsigned long>(errors)),
                errors);
  return kExitConfigFaults;
}

std::optional<std::vector<Finding>> testConfiguration(ServerRun& run,
                                                      const std::optional<ParsedConfig>& parsed,
                                                      const PathProbe& disk) {
  const std::vector<CheckedLine> none;
  ConfigCheck check(disk, parsed ? parsed->lines : none);
  if (!openConfiguration(run, parsed, &check)) return std::nullopt;
  check.finish(parsed ? parsed->lineCount : 0);
  // Within a line, what the text shows comes first, as the line is read before it is opened.
  std::vector<Finding> found = parsed->findings;
  found.insert(found.end(), check.findings().begin(), check.findings().end());
  std::stable_sort(found.begin(), found.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return found;
}

std::optional<int> checkConfiguration(ServerRun& run, const std::optional<ParsedConfig>& parsed) {
  FilesProbe disk(run.files);
  std::optional<std::vector<Finding>> found = testConfiguration(run, parsed, disk);
  if (!found) return std::nullopt;
  return reportFindings(*found, run.console);
}

}  // namespace ks
