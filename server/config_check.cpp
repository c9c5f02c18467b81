#include "server/config_check.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "common/index_files.h"
#include "common/text.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/translation.h"
#include "server/config.h"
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
    state.readable = plat::mayUse(*native, plat::kMayRead);
    state.writable = plat::mayUse(*native, plat::kMayWrite);
    state.executable = plat::mayUse(*native, plat::kMayExecute);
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

// Keywords without which calls cannot be answered, and the error a call then ends with.
struct RequiredKeyword {
  const char* keyword;
  FileError error;
};
constexpr RequiredKeyword kRequiredKeywords[] = {
    {"KSHEADER", FileError::Template},      {"KSFOOTER", FileError::Footer},
    {"HDMAININDEX", FileError::MainIndex},  {"HDMAINPATHINDEX", FileError::PathIndex},
    {"HDMAINDESCINDEX", FileError::DescIndex}};

// Where execvp looks when PATH is not set.
constexpr const char* kDefaultProgramPath = "/bin:/usr/bin";

bool oneOf(const std::string& keyword, std::initializer_list<const char*> keywords) {
  return std::any_of(keywords.begin(), keywords.end(), [&](const char* k) { return keyword == k; });
}

// The directory a file of the path is in: up to its last separator, "." without one.
std::string directoryOf(const std::string& path) {
  std::string text = path;
  while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  size_t separator = text.find_last_of("\\/");
  if (separator != std::string::npos) return text.substr(0, separator + 1);
  if (text.size() >= 2 && text[1] == ':') return text.substr(0, 2);
  return ".";
}

// Splits text at blanks into words.
std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

enum class NumberForm { Number, NotANumber, TooLarge };

// A whole decimal number, optionally signed, within 32 bits.
NumberForm numberForm(const std::string& text, int64_t& value) {
  size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (i == text.size()) return NumberForm::NotANumber;
  value = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return NumberForm::NotANumber;
    if (value <= INT32_MAX) value = value * 10 + (text[k] - '0');
  }
  if (text[0] == '-') value = -value;
  return value > INT32_MAX || value < INT32_MIN ? NumberForm::TooLarge : NumberForm::Number;
}

// HH:MM with two-digit hours 00-23 and minutes 00-59.
bool isClockTime(const std::string& text) {
  auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4))
    return false;
  return readNumber(text.substr(0, 2)) <= 23 && readNumber(text.substr(3, 2)) <= 59;
}

// A factor as 2 or 1.5.
bool isFactor(const std::string& text) {
  size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "0" : text.substr(dot + 1);
  auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(whole) && digits(fraction);
}

// zone:net/node, optionally .point and @domain.
bool isAddress(const std::string& text) {
  std::string address = text.substr(0, text.find('@'));
  size_t colon = address.find(':');
  size_t slash = address.find('/');
  if (colon == std::string::npos || slash == std::string::npos || slash < colon) return false;
  size_t dot = address.find('.', slash);
  int64_t value = 0;
  auto number = [&](size_t from, size_t to) {
    return numberForm(address.substr(from, to - from), value) == NumberForm::Number &&
           address[from] != '-' && address[from] != '+';
  };
  if (!number(0, colon) || !number(colon + 1, slash)) return false;
  if (dot == std::string::npos) return number(slash + 1, address.size());
  return number(slash + 1, dot) && number(dot + 1, address.size());
}

}  // namespace

std::vector<std::string> PathProbe::programDirectories() const {
  std::string path = plat::environmentValue("PATH");
  if (path.empty()) path = kDefaultProgramPath;
  std::vector<std::string> directories;
  for (size_t begin = 0; begin <= path.size();) {
    size_t end = std::min(path.find(':', begin), path.size());
    std::string directory = path.substr(begin, end - begin);
    directories.push_back(directory.empty() ? "." : directory);
    begin = end + 1;
  }
  return directories;
}

void ConfigCheck::add(const std::string& text, bool warning) {
  findings_.push_back({line_, keyword_.empty() ? text : keyword_ + ": " + text, warning});
}

void ConfigCheck::line(const CheckedLine& l) {
  line_ = l.number + 1;
  keyword_ = l.keyword;
  seen_.insert(l.keyword.empty() ? l.bare : l.keyword);
  if (l.keyword == "MAILER") binkdLine_ = l.value == "BINKD" ? line_ : 0;
  if (l.keyword == "PASSWORDFILE") noPasswordFileLine_ = l.value == "NEIN" ? line_ : 0;
  if (l.keyword.empty() && !l.bare.empty())
    add(formatText(plat::tr("Schl\x81sselwort %s ohne Wert"), l.bare.c_str()));
  else if (l.keyword.empty())
    add(formatText(plat::tr("Unbekanntes Schl\x81sselwort %s"),
                   l.written.substr(0, l.written.find(' ')).c_str()));
  else if (!checkPathKeyword(l))
    checkValueKeyword(l);
}

bool ConfigCheck::checkPathKeyword(const CheckedLine& l) {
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
    note(cfg_.pktPath, Need::DirectoryToWrite);
  } else if (k == "TEMPDIR") {
    // Made while the line was read; when that failed, its parent is the trouble.
    bool made = disk_.probe(cfg_.tempDir).exists;
    checkPath(made ? cfg_.tempDir : directoryOf(cfg_.tempDir), Need::DirectoryToWrite);
  } else if (k == "LOGFILE") {
    if (logLine_ != 0)
      add(formatText(
          plat::tr("steht schon in Zeile %d, die erste Logdatei bekommt keine End-Zeile"),
          logLine_));
    else
      logLine_ = line_;
    checkPath(cfg_.logFile, Need::FileToAppend);
  } else if (k == "REQUESTFILES") {
    checkPath(cfg_.requestFiles, Need::FileToAppend);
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
  } else {
    return false;
  }
  return true;
}

void ConfigCheck::checkValueKeyword(const CheckedLine& l) {
  const std::string& k = l.keyword;
  if (oneOf(k, {"MINSPEED", "GOODLIMITFILES", "GOODLIMITMINUTEN", "GOODLIMITKILOBYTE",
                "MAXREQLINES"})) {
    checkNumber(l.value, false);
  } else if (k.size() > 6 && k.compare(1, 5, "LIMIT") == 0) {  // U, K and P limits
    checkNumber(l.value, true);
  } else if (k == "MAILER") {
    if (!oneOf(l.value, {"BINKLEY", "CANTALOUP", "T-MAIL", "XENIA", "BINKD"}))
      add(formatText(plat::tr("%s ist unbekannt (BINKLEY, CANTALOUP, T-MAIL, XENIA oder BINKD)"),
                     l.value.c_str()));
  } else if (k == "ADDRESS") {
    checkAddress(l.value);
  } else if (k == "NOREQTIME" || k == "CRAZYHOUR") {
    checkTimeWindow(l.value, k == "CRAZYHOUR");
  } else if (k == "LANGUAGE") {
    checkLanguage(cfg_.language);
  } else if (k == "DELREQUESTLIST") {
    checkTaskField(l.value, true);
  } else if (k != "USERAREANAME" && k.compare(0, 4, "USER") == 0) {
    // A value beginning with N is no, any other yes: "AUS" would switch it on.
    if (l.value.empty() || std::string("YJN").find(l.value[0]) == std::string::npos)
      add(formatText(plat::tr("%s ist weder Y noch N"), l.value.c_str()));
  }
}

void ConfigCheck::finish() {
  for (const Noted& noted : noted_) {
    line_ = noted.line;
    keyword_ = noted.keyword;
    checkPath(noted.path, noted.need);
  }
  checkLongNameIndexes();
  noted_.clear();
  checkMissingKeywords();
  checkSessionPassword();
}

// Named after the last line, where they would be added.
void ConfigCheck::checkMissingKeywords() {
  line_ = lines_ + 1;
  keyword_.clear();
  for (const RequiredKeyword& required : kRequiredKeywords)
    if (!seen_.count(required.keyword))
      add(formatText(plat::tr("Schl\x81sselwort %s fehlt, ein Anruf endet dann mit Err:%s"),
                     required.keyword, fileErrorConsoleText(required.error).c_str()));
}

// binkd's SRIF names no session password: with PASSWORDFILE NEIN the report packets of
// protected sessions carry none, and a tosser that has a password for the link sets them
// aside. A warning: a system whose links use no packet passwords runs as it should.
void ConfigCheck::checkSessionPassword() {
  if (binkdLine_ == 0 || noPasswordFileLine_ == 0) return;
  line_ = noPasswordFileLine_;
  keyword_ = "PASSWORDFILE";
  add(formatText(plat::tr("NEIN mit MAILER BINKD (Zeile %d): binkd nennt kein Sitzungspasswort, "
                          "die Berichte an gesch\x81tzte Anrufer gehen ohne Paketpasswort hinaus"),
                 binkdLine_),
      true);
}

// A set whose long-name index a call does not use loses its long names until ksutil runs
// again. A warning on the main index's line: calls are still answered.
void ConfigCheck::checkLongNameIndexes() {
  for (const Noted& noted : noted_) {
    bool cd = noted.keyword == "CDMAININDEX";
    if (!cd && noted.keyword != "HDMAININDEX") continue;
    const std::string& longIndex = cd ? cfg_.cdLongIndex : cfg_.hdLongIndex;
    LongNameState state = disk_.longNameState(noted.path, longIndex);
    if (state != LongNameState::OlderVersion && state != LongNameState::OtherMainIndex) continue;
    // Without a configured name the file is the main index's with ".lng" appended.
    std::string shown =
        longIndex.empty() ? disk_.shown(noted.path) + ".lng" : disk_.shown(longIndex);
    line_ = noted.line;
    keyword_ = noted.keyword;
    add(formatText(state == LongNameState::OlderVersion
                       ? plat::tr("Langnamen-Index %s ist von einer \x84lteren Version, ksutil %s "
                                  "ausf\x81hren")
                       : plat::tr("Langnamen-Index %s geh\x94rt nicht zum Hauptindex, ksutil %s "
                                  "ausf\x81hren"),
                   shown.c_str(), cd ? "-C" : "-H"),
        true);
  }
}

std::vector<Finding> ConfigCheck::findings() const {
  std::vector<Finding> sorted = findings_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return sorted;
}

void ConfigCheck::checkPath(const std::string& path, Need need) {
  PathState state = disk_.probe(path);
  if (!state.resolved) {
    add(formatText(plat::tr("Laufwerk von %s ist keiner DRIVE-Zeile zugeordnet"), path.c_str()));
  } else if (need == Need::DirectoryToRead || need == Need::DirectoryToWrite) {
    checkDirectory(path, state, need == Need::DirectoryToWrite);
  } else if (need == Need::FileToAppend && !state.exists) {
    checkPath(directoryOf(path), Need::DirectoryToWrite);
  } else {
    checkFile(path, state, need);
  }
}

void ConfigCheck::checkFile(const std::string& path, const PathState& state, Need need) {
  std::string shownPath = disk_.shown(path);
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
  std::string shownPath = disk_.shown(path);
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

void ConfigCheck::checkNumber(const std::string& value, bool taskField) {
  std::string number = value;
  if (taskField) {
    size_t blank = value.find(' ');
    if (blank != std::string::npos) {
      if (!checkTaskField(value.substr(0, blank), false)) return;
      number = value.substr(blank + 1);
      trimBoth(number);
    }
  }
  int64_t parsed = 0;
  NumberForm form = numberForm(number, parsed);
  if (form == NumberForm::NotANumber)
    add(formatText(plat::tr("%s ist keine Zahl"), number.c_str()));
  else if (form == NumberForm::TooLarge)
    add(formatText(plat::tr("%s ist zu gro\xE1"), number.c_str()));
  else if (parsed < 0)
    add(formatText(plat::tr("%s ist kleiner als 0"), number.c_str()));
}

bool ConfigCheck::checkTaskField(const std::string& word, bool starAnywhere) {
  int64_t task = 0;
  bool star = word == "*" || (starAnywhere && word.find('*') != std::string::npos);
  if (star || (numberForm(word, task) == NumberForm::Number && task >= 0)) return true;
  add(formatText(plat::tr("Taskfeld %s ist weder * noch eine Tasknummer"), word.c_str()));
  return false;
}

void ConfigCheck::checkTimeWindow(const std::string& value, bool crazyHour) {
  std::vector<std::string> words = wordsOf(value);
  if (words.empty() || !checkTaskField(words[0], true)) return;
  size_t fields = crazyHour ? 6 : 2;
  if (words.size() != fields + 1) {
    add(formatText(plat::tr("%d statt %d Angaben nach dem Taskfeld"),
                   static_cast<int>(words.size() - 1), static_cast<int>(fields)));
    return;
  }
  for (size_t i = 1; i <= 2; ++i)
    if (!isClockTime(words[i]))
      return add(formatText(plat::tr("%s ist keine Uhrzeit HH:MM"), words[i].c_str()));
  if (words[2] < words[1])
    add(formatText(plat::tr("Ende %s vor Beginn %s, das Fenster gilt nie"), words[2].c_str(),
                   words[1].c_str()));
  if (!crazyHour) return;
  int64_t day = 0;
  if (words[3] != "*" && (numberForm(words[3], day) != NumberForm::Number || day < 1 || day > 7))
    add(formatText(plat::tr("Tag %s ist weder * noch 1 bis 7"), words[3].c_str()));
  for (size_t i = 4; i <= 6; ++i)
    if (!isFactor(words[i]))
      add(formatText(plat::tr("Faktor %s ist keine Zahl"), words[i].c_str()));
}

void ConfigCheck::checkAddress(const std::string& value) {
  size_t blank = value.find(' ');
  if (blank == std::string::npos) {
    add(formatText(plat::tr("Taskfeld fehlt, die Zeile gilt nicht (z.B. ADDRESS * %s)"),
                   value.c_str()));
    return;
  }
  if (!checkTaskField(value.substr(0, blank), false)) return;
  std::string address = value.substr(blank + 1);
  trimBoth(address);
  if (!isAddress(address))
    add(formatText(plat::tr("%s ist keine Adresse Zone:Netz/Node"), address.c_str()));
}

void ConfigCheck::checkMagic(const std::string& entry) {
  MagicEntry magic = parseMagicEntry(entry);
  if (magic.path.empty()) {
    add(formatText(plat::tr("%s ohne Ziel"), magic.name.c_str()));
  } else if (magic.pattern) {
    std::string pattern = magic.path[0] == '#' ? magic.path.substr(1) : magic.path;
    note(directoryOf(pattern), Need::DirectoryToRead);
  } else {
    note(magic.path, Need::FileToRead);
  }
}

void ConfigCheck::checkNamed(const std::string& value, Need need) {
  NamedEntry named = parseNamedEntry(value);
  if (named.path.empty())
    add(formatText(need == Need::Program ? plat::tr("%s ohne Programm") : plat::tr("%s ohne Datei"),
                   named.name.c_str()));
  else
    note(named.path, need);
}

void ConfigCheck::checkDrive(const std::string& kept) {
  char letter;
  std::string directory;
  if (!plat::parseDriveLine(kept, letter, directory))
    add(formatText(plat::tr("%s ist keine Zuordnung (z.B. DRIVE D: /media/cdrom)"), kept.c_str()));
  else
    checkPath(directory, Need::DirectoryToRead);
}

void ConfigCheck::checkLanguage(const std::string& language) {
  if (plat::languageKnown(language)) return;
  if (plat::isLanguageName(language))
    add(formatText(plat::tr("%s ist unbekannt (kein Sprachkatalog gefunden)"), language.c_str()));
  else
    add(formatText(plat::tr("%s ist kein Sprachname (z.B. en oder en_GB)"), language.c_str()));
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
  console.print(plat::tr("\n\n%d Fehler in der kestal.cfg gefunden !\n"), errors);
  return kExitConfigFaults;
}

bool checkConfiguration(ServerRun& run, int& exitCode) {
  FilesProbe disk(run.files);
  ConfigCheck check(disk, run.cfg);
  if (!readConfiguration(run, check)) return false;
  check.finish();
  exitCode = reportFindings(check.findings(), run.console);
  return true;
}

}  // namespace ks
