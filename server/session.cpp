#include "server/session.h"

#include <cstdio>

#include "common/ftn_address.h"
#include "common/text.h"
#include "platform/translation.h"
#include "platform/text_file.h"
#include "server/macros.h"
#include "server/server_run.h"
#include "server/time_windows.h"

namespace ks {

namespace {

constexpr size_t kNameCapacity = 99;
constexpr size_t kAddressCapacity = 51;
constexpr size_t kPathCapacity = 99;
constexpr size_t kPasswordCapacity = 11;
constexpr size_t kStatusCapacity = 51;
constexpr size_t kMailerCapacity = 255;

bool onList(const std::vector<std::string>& list, const std::string& upper) {
  for (const std::string& entry : list)
    if (entry == upper) return true;
  return false;
}

bool anyAkaMatches(const std::vector<std::string>& list, const std::string& address) {
  for (const std::string& entry : list)
    if (akaMatches(entry, address)) return true;
  return false;
}

std::string limitText(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8d", value);
  return text;
}

class SrifReader {
 public:
  explicit SrifReader(ServerRun& run) : run_(run), s_(run.session) {}
  void handle(const std::string& written);

 private:
  bool keyword(const char* name);

  ServerRun& run_;
  SessionInfo& s_;
  std::string upper_, written_, value_, upperValue_;
};

bool SrifReader::keyword(const char* name) {
  std::string key = name;
  if (upper_.compare(0, key.size(), key) != 0) return false;
  value_ = midText(written_, static_cast<int>(key.size()) + 2, 0);
  upperValue_ = midText(upper_, static_cast<int>(key.size()) + 2, 0);
  trimBoth(value_);
  trimBoth(upperValue_);
  return true;
}

void SrifReader::handle(const std::string& line) {
  written_ = line;
  // The mailer copies the caller's own texts (the sysop name) into the SRIF.
  replaceControlBytes(written_);
  trimBoth(written_);
  if (written_.empty()) return;
  upper_ = upperCopy(written_);
  const ServerConfig& cfg = run_.cfg;
  if (keyword("SYSOP")) {
    s_.callerName = value_;
    cutTo(s_.callerName, kNameCapacity);
    std::string name = upperCopy(s_.callerName);
    if (onList(cfg.twitName, name)) s_.twitCaller = true;
    if (onList(cfg.goodName, name)) s_.goodNameClaimed = true;
  } else if (keyword("AKA")) {
    if (s_.haveAka) return;
    s_.haveAka = true;
    s_.callerAddress = parseFtnAddress(value_).text;
    cutTo(s_.callerAddress, kAddressCapacity);
    setMacroValue(run_.macros, kYourAka, s_.callerAddress);
    std::string address = upperCopy(s_.callerAddress);
    if (anyAkaMatches(cfg.twitAka, address)) s_.twitCaller = true;
    if (!s_.goodCaller && anyAkaMatches(cfg.goodAka, address)) s_.goodCaller = true;
  } else if (keyword("BAUD")) {
    s_.baud = readNumber(upperValue_);
    if (s_.baud < cfg.minSpeed) s_.slowCaller = true;
  } else if (keyword("REQUESTLIST")) {
    s_.requestList = value_;
    cutTo(s_.requestList, kPathCapacity);
  } else if (keyword("PASSWORD")) {
    s_.password = value_;
    cutTo(s_.password, kPasswordCapacity);
  } else if (keyword("RESPONSELIST")) {
    s_.responseList = value_;
    cutTo(s_.responseList, kPathCapacity);
  } else if (keyword("REMOTESTATUS")) {
    setMacroValue(run_.macros, kRemStat, value_);
    s_.remoteStatus = upperValue_;
    cutTo(s_.remoteStatus, kStatusCapacity);
  } else if (keyword("SYSTEMSTATUS")) {
    setMacroValue(run_.macros, kSysStat, value_);
    s_.systemStatus = upperValue_;
    cutTo(s_.systemStatus, kStatusCapacity);
  } else if (keyword("MAILER")) {
    s_.callerMailer = value_;
    cutTo(s_.callerMailer, kMailerCapacity);
    if (s_.mailerMatched) return;
    std::string mailer = upperCopy(s_.callerMailer);
    for (const std::string& entry : cfg.twitMailer) {
      if (mailer.compare(0, entry.size(), entry) == 0) {
        s_.mailerMatched = true;
        s_.twitCaller = true;
        break;
      }
    }
  }
}

}  // namespace

bool protectedSession(const SessionInfo& session) { return session.remoteStatus == "PROTECTED"; }

bool akaMatches(const std::string& pattern, const std::string& address) {
  size_t star = pattern.find('*');
  if (star == std::string::npos) return pattern == address;
  return address.compare(0, star, pattern, 0, star) == 0;
}

void classifyCaller(SessionInfo& s, const ServerConfig& cfg) {
  ClassLimits limits;  // class-neutral 10, 30, 2000
  s.callerClass = 1;
  if (s.remoteStatus == "UNPROTECTED") {
    if (s.systemStatus == "UNLISTED" || s.systemStatus == "UNKNOWN") {
      limits = cfg.limitsU;
    } else if (s.systemStatus == "LISTED" || s.systemStatus == "KNOWN") {
      limits = cfg.limitsK;
      s.callerClass = 2;
    }
  } else if (protectedSession(s)) {
    limits = cfg.limitsP;
    s.callerClass = 3;
  }
  if (s.goodCaller) limits = cfg.limitsGood;
  s.fileLimit = limits.files;
  s.minuteLimit = limits.minutes;
  s.kilobyteLimit = limits.kilobytes;
}

bool readSession(ServerRun& run) {
  SessionInfo& s = run.session;
  FILE* file = run.files.open(run.cfg.srifPath, "r");
  if (!file) {
    run.io().reportFileError(FileError::Srif, run.cfg.srifPath);
    return false;
  }
  SrifReader reader(run);
  std::string line;
  // The caller chooses its own name: the rest of a long line must not become a line.
  while (plat::readLineCut(file, line, kSrifLineLength)) reader.handle(line);
  run.files.close(file);
  // Anyone can claim a good caller's name in a session without a password.
  if (s.goodNameClaimed && protectedSession(s)) s.goodCaller = true;

  run.log.write(s.callerName + " " + s.callerAddress, LogClass::Caller);
  if (!s.callerMailer.empty()) run.log.write(s.callerMailer, LogClass::Mailer);
  return true;
}

CallerDecision decideCaller(const SessionInfo& s, const ServerConfig& cfg, const std::tm& now,
                            TimeWindows& windows) {
  if (s.twitCaller && !s.goodCaller) return CallerDecision::Twit;
  if (!s.twitCaller && s.slowCaller) return CallerDecision::Slow;
  windows.minutes = minutesOf(now);
  if (!s.goodCaller && inNoRequestTime(cfg.noReqTime, windows.minutes))
    return CallerDecision::NoRequestTime;
  return CallerDecision::Admit;
}

void admitCaller(ServerRun& run) {
  SessionInfo& s = run.session;
  classifyCaller(s, run.cfg);
  setMacroValue(run.macros, kLiFiles, limitText(s.fileLimit));
  setMacroValue(run.macros, kLiMinut, limitText(s.minuteLimit));
  setMacroValue(run.macros, kLiKilob, limitText(s.kilobyteLimit));
  if (checkCrazyHour(run.cfg.crazyHour, run.now, run.windows))
    run.log.write(plat::tr("CrazyHour Limits veraendert"), LogClass::Event);
}

}  // namespace ks
