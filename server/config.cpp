#include "server/config.h"

#include <algorithm>
#include <new>

#include "common/text.h"
#include "platform/paths.h"
#include "server/macros.h"

namespace ks {

namespace {

// Splits value at its first blank into the task field and the trimmed rest. Without a
// blank the task field is empty and the rest is the whole value.
void splitTaskField(const std::string& value, std::string& word, std::string& rest) {
  size_t blank = value.find(' ');
  if (blank == std::string::npos) {
    word.clear();
    rest = value;
  } else {
    word = value.substr(0, blank);
    rest = value.substr(blank + 1);
  }
  trimBoth(word);
  trimBoth(rest);
}

// A directory ends in a separator.
std::string directoryValue(std::string value) {
  cutTo(value, kTextCapacity - 1);
  if (value.empty() || value.back() != '\\') value += '\\';
  return value;
}

// The temporary directory of the task.
std::string tempDirValue(const std::string& value, int task) {
  std::string directory = directoryValue(value) + std::to_string(task);
  cutTo(directory, kTextCapacity);
  return directory;
}

// The path of a LOGFILE value: "@TASK", found in the upper-cased value, becomes the task.
std::string logPathValue(std::string path, const std::string& upper, int task) {
  size_t at = upper.find("@TASK");
  if (at != std::string::npos && at < path.size()) path.replace(at, 5, std::to_string(task));
  trimRight(path);
  cutTo(path, kTextCapacity);
  return path;
}

// The language of a LANGUAGE line, which the reader upper-cased: "EN_GB" -> "en_GB".
std::string languageOf(const std::string& line) {
  std::string language;
  languageLine(line, language);
  cutTo(language, kListEntryCapacity);
  return language;
}

// Ends the reading when memory runs out: the list that could not grow.
struct ConfigFailed {
  const char* list;
};

class ConfigReader {
 public:
  ConfigReader(ParsedConfig& parsed) : parsed_(parsed), cfg_(parsed.settings) {}

  void read(const std::vector<ConfigLine>& lines);
  // The line being read.
  int line() const { return number_; }

 private:
  // Whether the working line starts with the keyword and a blank; sets the value.
  bool argument(const char* keyword);
  // Whether the working line starts with the keyword, whatever follows.
  bool prefix(const char* keyword);
  void interpret();
  void addEntry(std::vector<std::string>& list, const char* name, std::string entry,
                size_t capacity);
  void setText(std::string& setting, size_t capacity = kTextCapacity) {
    setting = value_;
    cutTo(setting, capacity);
  }
  // A path setting, its written case kept beside it.
  void setPath(std::string ServerConfig::*setting);
  void keepWritten(std::string ServerConfig::*setting, std::string written) {
    parsed_.writtenPaths.push_back({setting, std::move(written)});
  }
  void setLimit(int& limit);
  void setSwitch(int16_t& setting) { setting = (!value_.empty() && value_[0] == 'N') ? -1 : 1; }
  void setDirectory(std::string ServerConfig::*setting);
  void setMacro(int macro, const std::string& value);
  void addTimeEntry(std::vector<std::string>& list, const char* name);
  void setLog();
  void setRequestFiles();
  void setTempDir();
  void includeMagic();
  void setMailer();
  void addAddress();
  void mapDrive();
  void act(ConfigAction::Kind kind, const std::string& path, size_t position = 0,
           char drive = 0) {
    parsed_.actions.push_back({kind, number_, path, position, drive, std::string()});
  }
  // A step on the path of a path setting, in the case the line wrote it.
  void actOnPath(ConfigAction::Kind kind, std::string ServerConfig::*setting) {
    act(kind, cfg_.*setting);
    parsed_.actions.back().written = parsed_.writtenPaths.back().written;
  }

  ParsedConfig& parsed_;
  ServerConfig& cfg_;
  int number_ = 0;                 // of the line, counted from 0
  const char* matched_ = nullptr;  // keyword the line matched
  const char* bare_ = nullptr;     // keyword the line holds alone, without a value
  std::string line_;     // upper-cased working line
  std::string written_;  // the line as written
  std::string value_;    // value from the working line
  std::string kept_;     // value from the as-written line
  std::string setting_;  // what the line set, as the run uses it
};

bool ConfigReader::argument(const char* keyword) {
  if (line_ == keyword) bare_ = keyword;
  std::string head = std::string(keyword) + " ";
  if (line_.rfind(head, 0) != 0) return false;
  value_ = line_.substr(head.size());
  kept_ = written_.substr(head.size());
  trimBoth(value_);
  trimBoth(kept_);
  matched_ = keyword;
  return true;
}

bool ConfigReader::prefix(const char* keyword) {
  if (line_.rfind(keyword, 0) != 0) return false;
  matched_ = keyword;
  return true;
}

void ConfigReader::addEntry(std::vector<std::string>& list, const char* name,
                            std::string entry, size_t capacity) {
  cutTo(entry, capacity);
  try {
    list.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    throw ConfigFailed{name};
  }
}

void ConfigReader::setLimit(int& limit) {
  std::string word, rest;
  splitTaskField(value_, word, rest);
  if (taskApplies(word, cfg_.task)) limit = readNumber(rest);
}

void ConfigReader::setPath(std::string ServerConfig::*setting) {
  setText(cfg_.*setting);
  std::string written = kept_;
  cutTo(written, kTextCapacity);
  keepWritten(setting, written);
}

void ConfigReader::setDirectory(std::string ServerConfig::*setting) {
  cfg_.*setting = setting_ = directoryValue(value_);
  keepWritten(setting, directoryValue(kept_));
}

void ConfigReader::setMacro(int macro, const std::string& value) {
  act(ConfigAction::Kind::SetMacro, value, static_cast<size_t>(macro));
}

void ConfigReader::addTimeEntry(std::vector<std::string>& list, const char* name) {
  std::string word, rest;
  splitTaskField(value_, word, rest);
  if (!taskApplies(word, cfg_.task, true)) return;
  size_t colon = line_.find(':');
  if (colon == std::string::npos) return;
  std::string entry = line_.substr(colon >= 2 ? colon - 2 : 0);
  trimBoth(entry);
  addEntry(list, name, entry, kTimeEntryCapacity);
}

void ConfigReader::setLog() {
  cfg_.logFile = setting_ = logPathValue(value_, value_, cfg_.task);
  keepWritten(&ServerConfig::logFile, logPathValue(kept_, value_, cfg_.task));
  actOnPath(ConfigAction::Kind::OpenLog, &ServerConfig::logFile);
}

void ConfigReader::setRequestFiles() {
  setPath(&ServerConfig::requestFiles);
  setting_ = cfg_.requestFiles;
  actOnPath(ConfigAction::Kind::OpenRequestFiles, &ServerConfig::requestFiles);
}

void ConfigReader::setTempDir() {
  cfg_.tempDir = setting_ = tempDirValue(value_, cfg_.task);
  keepWritten(&ServerConfig::tempDir, tempDirValue(kept_, cfg_.task));
  actOnPath(ConfigAction::Kind::MakeTempDir, &ServerConfig::tempDir);
}

// The entries of the file go where the line stands; the open step reads them.
void ConfigReader::includeMagic() {
  act(ConfigAction::Kind::IncludeMagic, value_, cfg_.magic.size());
}

void ConfigReader::setMailer() {
  if (value_ == "BINKLEY" || value_ == "CANTALOUP" || value_ == "T-MAIL") cfg_.mailerKind = 1;
  else if (value_ == "XENIA") cfg_.mailerKind = 2;
  if (cfg_.binkdMode) cfg_.mailerKind = 9;
}

void ConfigReader::addAddress() {
  size_t blank = value_.find(' ');
  if (blank == std::string::npos) return;
  std::string word = value_.substr(0, blank);
  std::string address = value_.substr(blank + 1);
  trimLeft(address);
  if (taskApplies(word, cfg_.task)) addEntry(cfg_.addresses, "address", address, kListEntryCapacity);
}

void ConfigReader::mapDrive() {
  char letter;
  std::string directory;
  if (plat::parseDriveLine(kept_, letter, directory))
    act(ConfigAction::Kind::MapDrive, directory, 0, letter);
}

void ConfigReader::interpret() {
  ServerConfig& c = cfg_;
  if (argument("KSHEADER")) setPath(&ServerConfig::ksHeader);
  else if (argument("KSFOOTER")) setPath(&ServerConfig::ksFooter);
  else if (argument("REQUESTFILES")) setRequestFiles();
  else if (argument("KSNOTFOUND")) setPath(&ServerConfig::ksNotFound);
  else if (argument("TWITTEMPLATE")) setPath(&ServerConfig::twitTemplate);
  else if (argument("SLOWTEMPLATE")) setPath(&ServerConfig::slowTemplate);
  else if (argument("NOREQTEMPLATE")) setPath(&ServerConfig::noReqTemplate);
  else if (prefix("FIRSTSEND")) c.firstSend = true;
  else if (argument("FILEPROBSEM")) setPath(&ServerConfig::fileProbSem);
  else if (argument("ADDRESS")) addAddress();
  else if (argument("SYSOP")) {
    value_ = kept_;
    setText(c.sysop);
    setMacro(kSysopMacro, c.sysop);
  }
  else if (argument("BBSNAME")) {
    value_ = kept_;
    setText(c.bbsName);
    setMacro(kBbsName, c.bbsName);
  }
  else if (argument("MAILER")) setMailer();
  else if (argument("PKTPATH")) setDirectory(&ServerConfig::pktPath);
  else if (argument("TEMPDIR")) setTempDir();
  else if (argument("MINSPEED")) {
    c.minSpeed = readNumber(value_);
    setMacro(kMinBaud, std::to_string(c.minSpeed));
  }
  else if (argument("PASSWORDFILE")) setPath(&ServerConfig::passwordFile);
  else if (argument("MAGIC")) addEntry(c.magic, "magic", kept_, kConfigLineLength);
  else if (argument("MAGICINCLUDE")) includeMagic();
  else if (argument("REQUESTMAIL")) addEntry(c.requestMail, "requestmail", value_, kListEntryCapacity);
  else if (argument("SENDDATEI")) addEntry(c.sendDatei, "senddatei", value_, kListEntryCapacity);
  else if (argument("SENDMAIL")) addEntry(c.sendMail, "sendmail", value_, kListEntryCapacity);
  else if (argument("SERVICE")) addEntry(c.service, "service", value_, kListEntryCapacity);
  else if (argument("LOGFILE")) setLog();
  else if (argument("TEXTFILENOTFOUND")) { value_ = kept_; setText(c.textFileNotFound); }
  else if (argument("TEXTPWERROR")) { value_ = kept_; setText(c.textPwError); }
  else if (argument("TEXTNOREQ")) { value_ = kept_; setText(c.textNoReq); }
  else if (argument("TEXTLIMFILES")) { value_ = kept_; setText(c.textLimFiles); }
  else if (argument("TEXTLIMMINUT")) { value_ = kept_; setText(c.textLimMinut); }
  else if (argument("TEXTLIMKILOB")) { value_ = kept_; setText(c.textLimKilob); }
  else if (argument("TEXTNOACCESS")) { value_ = kept_; setText(c.textNoAccess); }
  else if (argument("FILEPROBEXTERN")) { value_ = kept_; setText(c.fileProbExtern, kCommandCapacity); }
  else if (argument("NOREQUEST")) addEntry(c.noRequest, "norequest", value_, kListEntryCapacity);
  else if (argument("TWITNAME")) addEntry(c.twitName, "twitname", value_, kListEntryCapacity);
  else if (argument("TWITAKA")) addEntry(c.twitAka, "twitaka", value_, kListEntryCapacity);
  else if (argument("TWITMAILER")) addEntry(c.twitMailer, "twitmailer", value_, kListEntryCapacity);
  else if (argument("GOODNAME")) addEntry(c.goodName, "goodname", value_, kListEntryCapacity);
  else if (argument("GOODAKA")) addEntry(c.goodAka, "goodaka", value_, kListEntryCapacity);
  else if (argument("ULIMITFILES")) setLimit(c.limitsU.files);
  else if (argument("ULIMITMINUTEN")) setLimit(c.limitsU.minutes);
  else if (argument("ULIMITKILOBYTE")) setLimit(c.limitsU.kilobytes);
  else if (argument("KLIMITFILES")) setLimit(c.limitsK.files);
  else if (argument("KLIMITMINUTEN")) setLimit(c.limitsK.minutes);
  else if (argument("KLIMITKILOBYTE")) setLimit(c.limitsK.kilobytes);
  else if (argument("PLIMITFILES")) setLimit(c.limitsP.files);
  else if (argument("PLIMITMINUTEN")) setLimit(c.limitsP.minutes);
  else if (argument("PLIMITKILOBYTE")) setLimit(c.limitsP.kilobytes);
  else if (argument("GOODLIMITKILOBYTE")) c.limitsGood.kilobytes = readNumber(value_);
  else if (argument("GOODLIMITFILES")) c.limitsGood.files = readNumber(value_);
  else if (argument("GOODLIMITMINUTEN")) c.limitsGood.minutes = readNumber(value_);
  else if (argument("HDMAININDEX")) setPath(&ServerConfig::hdMainIndex);
  else if (argument("HDMAINDESCINDEX")) setPath(&ServerConfig::hdMainDescIndex);
  else if (argument("HDMAINPATHINDEX")) setPath(&ServerConfig::hdMainPathIndex);
  else if (argument("CDMAININDEX")) setPath(&ServerConfig::cdMainIndex);
  else if (argument("CDMAINDESCINDEX")) setPath(&ServerConfig::cdMainDescIndex);
  else if (argument("CDMAINPATHINDEX")) setPath(&ServerConfig::cdMainPathIndex);
  else if (argument("HDLONGINDEX")) setPath(&ServerConfig::hdLongIndex);
  else if (argument("CDLONGINDEX")) setPath(&ServerConfig::cdLongIndex);
  else if (prefix("UNIXWILDCARDS")) c.unixWildcards = true;
  else if (argument("NOREQTIME")) addTimeEntry(c.noReqTime, "noreqtime");
  else if (argument("CRAZYHOUR")) addTimeEntry(c.crazyHour, "crazyhour");
  else if (argument("CRAZYTEMPLATE")) setPath(&ServerConfig::crazyTemplate);
  else if (prefix("MUSIK")) c.musik = true;
  else if (argument("USERAREANAME")) setText(c.userAreaName, kAreaNameCapacity);
  else if (argument("USERRESPONSE")) setSwitch(c.userResponse);
  else if (argument("USERBBS")) setSwitch(c.userBbs);
  else if (argument("USERTIC")) setSwitch(c.userTic);
  else if (argument("USERPATH")) setSwitch(c.userPath);
  else if (argument("USERLDESC")) setSwitch(c.userLdesc);
  else if (argument("USERCRC")) setSwitch(c.userCrc);
  else if (argument("DELREQUESTLIST")) { if (taskApplies(value_, c.task, true)) c.delRequestList = true; }
  else if (argument("MAXREQLINES")) c.maxRequestLines = std::max(1, readNumber(value_));
  else if (argument("DRIVE")) mapDrive();
  else if (argument("LANGUAGE")) c.language = setting_ = languageOf(line_);
}

void ConfigReader::read(const std::vector<ConfigLine>& lines) {
  cfg_.fileProbExtern.clear();
  cfg_.limitsU = cfg_.limitsK = cfg_.limitsP = ClassLimits{};
  ConfigTextCheck check;
  for (number_ = 0; number_ < static_cast<int>(lines.size()); ++number_) {
    const ConfigLine& line = lines[number_];
    if (line.skipped()) continue;
    line_ = line.upper;
    written_ = line.written;
    matched_ = bare_ = nullptr;
    value_.clear();
    kept_.clear();
    setting_.clear();
    interpret();
    parsed_.lines.push_back(CheckedLine{number_, matched_ ? matched_ : "", bare_ ? bare_ : "",
                                        value_, kept_, written_, setting_});
    check.line(parsed_.lines.back());
  }
  parsed_.lineCount = number_;
  check.finish(number_);
  parsed_.findings = check.findings();
  std::stable_sort(parsed_.findings.begin(), parsed_.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

}  // namespace

bool taskApplies(const std::string& word, int task, bool starAnywhere) {
  if (word == "*") return true;
  if (starAnywhere && word.find('*') != std::string::npos) return true;
  return readNumber(word) == task;
}

ParsedConfig parseConfiguration(const std::vector<ConfigLine>& lines,
                                const ServerConfig& runValues) {
  ParsedConfig parsed;
  parsed.settings = runValues;
  ConfigReader reader(parsed);
  try {
    reader.read(lines);
  } catch (const ConfigFailed& failed) {
    parsed.actions.push_back(
        {ConfigAction::Kind::OutOfMemory, reader.line(), failed.list, 0, 0, std::string()});
    parsed.lineCount = reader.line() + 1;
  }
  return parsed;
}

}  // namespace ks
