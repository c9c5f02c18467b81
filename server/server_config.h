// Every setting of kestal.cfg and the run values of the command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ks {

constexpr size_t kTextCapacity = 255;
constexpr size_t kCommandCapacity = 511;
constexpr size_t kListEntryCapacity = 99;
constexpr size_t kTimeEntryCapacity = 254;
constexpr size_t kAreaNameCapacity = 27;
constexpr size_t kConfigLineLength = 1023;
// Request lines a call examines unless MAXREQLINES says otherwise.
constexpr int kDefaultMaxRequestLines = 1000;

struct ClassLimits {
  int files = 10;
  int minutes = 30;
  int kilobytes = 2000;
};

struct ServerConfig {
  // Run values of the command line.
  std::string configFileName = "kestal.cfg";
  std::string srifPath;
  int task = 1;
  bool binkdMode = false;
  bool testMode = false;
  int mailerKind = 0;

  // File names and texts.
  std::string ksHeader, ksFooter, ksNotFound;
  std::string twitTemplate, slowTemplate, noReqTemplate, crazyTemplate;
  std::string fileProbSem, fileProbExtern, passwordFile;
  std::string pktPath, tempDir;
  std::string hdMainIndex, hdMainDescIndex, hdMainPathIndex;
  std::string cdMainIndex, cdMainDescIndex, cdMainPathIndex;
  std::string hdLongIndex, cdLongIndex;  // empty: beside the main index (".lng")
  std::string textFileNotFound, textPwError, textNoReq, textLimFiles, textLimMinut,
      textLimKilob, textNoAccess;
  std::string sysop, bbsName;
  std::string logFile, requestFiles;
  std::string language;  // of LANGUAGE, as "en" or "en_GB"; empty: the locale's

  // Numbers and flags.
  int minSpeed = 0;
  bool firstSend = false;
  bool unixWildcards = false;  // every name matched with Unix-style patterns
  bool musik = false;
  bool delRequestList = false;
  int maxRequestLines = kDefaultMaxRequestLines;  // at least 1

  // Limits per caller class.
  ClassLimits limitsU, limitsK, limitsP;
  ClassLimits limitsGood{0, 0, 0};

  // Lists in the order of their lines.
  std::vector<std::string> addresses, magic, requestMail, sendDatei, sendMail, service,
      noRequest, twitName, twitAka, twitMailer, goodName, goodAka, noReqTime, crazyHour;

  // Defaults for new caller records (1 yes, -1 no).
  std::string userAreaName = "REQUEST";
  int16_t userResponse = 1, userBbs = 1, userTic = 1, userPath = 1, userLdesc = 1,
          userCrc = -1;
};

}  // namespace ks
