// The caller's record in a run: found or created in kestal.usr, changed by the "%" command
// lines of the request.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "common/caller_record.h"
#include "platform/console.h"
#include "platform/files.h"
#include "server/activity_log.h"

namespace ks {

struct ServerConfig;

// What finding the caller's record takes: the file table, the console for a failure, the
// record defaults, the caller's name and address (YOURAKA), the time of the call, and
// whether the session password proved name and address.
struct CallerLookup {
  plat::FileTable& files;
  plat::Console& console;
  const ServerConfig& cfg;
  const std::string& name;
  const std::string& aka;
  const std::tm& now;
  bool protectedCall = false;
  // Where a call that cannot use kestal.usr says so; none: the console only.
  ActivityLog* log = nullptr;
};

// The console line of a failure with kestal.usr, and the log line: the mailer that starts
// the call may throw the console away.
void reportCallerFileFailure(const CallerLookup& lookup, const char* message);

// The caller's record for the run, and the command lines it was not changed by.
struct CallerFound {
  CallerRecord record;
  size_t refusedCommands = 0;
};

// Applies one command line to the record; false when the line is no command.
bool applyCallerCommand(CallerRecord& record, const std::string& line);

// Whether a call may change the record, by commands or statistics. Once a protected
// session has used a record, only protected sessions may: anybody else merely claims the
// name and address. A record only unprotected sessions have used has no password to tell
// its callers apart, so every one of them may.
bool callMayChange(const CallerRecord& record, bool protectedCall);

// A record for a first-time caller with the configured defaults.
CallerRecord newCallerRecord(const ServerConfig& cfg, const std::string& name,
                             const std::string& aka, const std::string& date,
                             const std::string& time);

// The caller's name and address as its record holds them.
std::string recordName(const std::string& callerName);
std::string recordAka(const std::string& callerAka);

// Finds the caller's record or appends a new one, applies the commands to a found record
// the call may change, writes it back and returns it as the run's caller record. A
// protected call marks the record as used by a protected session.
CallerFound findOrCreateCaller(const CallerLookup& lookup,
                               const std::vector<std::string>& commands);

}  // namespace ks
