// What the mailer's SRIF says about the call, and the caller checks: twits, slow callers,
// no-request times, the caller class and the limits of the run.
#pragma once
#include <ctime>
#include <string>

#include "server/time_windows.h"

namespace ks {

struct MacroTable;
struct RunIo;
struct ServerConfig;

constexpr size_t kSrifLineLength = 99;

struct SessionInfo {
  std::string callerName;     // SYSOP, 99
  std::string callerAddress;  // first AKA without domain, 51
  int baud = 0;
  std::string requestList;   // 99
  std::string password;      // 11
  std::string responseList;  // 99
  std::string remoteStatus;  // upper-cased, 51
  std::string systemStatus;  // upper-cased, 51
  std::string callerMailer;  // 255
  bool haveAka = false;
  bool twitCaller = false;
  bool goodCaller = false;
  bool goodNameClaimed = false;  // SYSOP on GOODNAME; counts in a protected session only
  bool slowCaller = false;
  bool mailerMatched = false;
  int callerClass = 1;
  int fileLimit = 10, minuteLimit = 30, kilobyteLimit = 2000;
};

// Whether the session password proved the caller's address (REMOTESTATUS PROTECTED); in
// any other session name and address are the caller's claim.
bool protectedSession(const SessionInfo& session);

// Whether an address pattern of TWITAKA / GOODAKA matches the upper-cased address.
bool akaMatches(const std::string& pattern, const std::string& address);

// What the caller checks decide.
enum class CallerDecision { Admit, Twit, Slow, NoRequestTime };

// Reads the SRIF named in the configuration into the session and the caller's macros, and
// logs the caller; false, after the console and log lines, when the SRIF cannot be opened.
bool readSession(const RunIo& io, const ServerConfig& cfg, SessionInfo& session,
                 MacroTable& macros);
// Refuses twits (unless good callers), then slow callers, then anyone but a good caller
// in a no-request time.
// The time of day of now goes into the windows.
CallerDecision decideCaller(const SessionInfo& session, const ServerConfig& cfg,
                            const std::tm& now, TimeWindows& windows);
// Class and limits of an admitted caller, and the macros of the limits.
void admitCaller(SessionInfo& session, const ServerConfig& cfg, MacroTable& macros);

// Sets caller class and the three limits from the statuses and the good-caller flag.
void classifyCaller(SessionInfo& session, const ServerConfig& cfg);

}  // namespace ks
