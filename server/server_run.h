// The state of one server run: configuration, open files, console, logs and names.
#pragma once
#include <cstdio>
#include <set>
#include <string>

#include "common/caller_record.h"
#include "common/copyright.h"
#include "common/names.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "server/activity_log.h"
#include "server/caller_commands.h"
#include "server/macros.h"
#include "server/named_requests.h"
#include "server/output_buffers.h"
#include "server/packet.h"
#include "server/report.h"
#include "server/report_frame.h"
#include "server/request_entries.h"
#include "server/response_list.h"
#include "server/run_io.h"
#include "server/sent_file_output.h"
#include "server/server_config.h"
#include "server/session.h"
#include "server/tic_file.h"
#include "server/time_windows.h"
#include "server/version.h"

namespace ks {

struct ServerRun {
  explicit ServerRun(FILE* consoleOut = stdout) : console(consoleOut) {}
  ServerRun(FILE* consoleOut, bool utf8) : console(consoleOut, utf8) {}

  plat::Console console;
  // The time of the run, read once at its start: every date and time the run writes.
  std::tm now = plat::localNow();
  plat::FileTable files;
  ServerConfig cfg;
  NameGenerator names;
  ActivityLog log{files, now, &console};
  SessionInfo session;
  MacroTable macros;
  TimeWindows windows;
  NetmailHeader netmail;
  // The packet of the report or refusal notice: its eight-character name and its path.
  std::string packetName, packetPath;
  // The outputs of the request run and the caller's record as the caller commands left it.
  ResponseList responses;
  ReportBuffer report;
  BbsListBuffer bbsList;
  CallerRecord caller = emptyCallerRecord();
  RunTotals totals;
  // Refusal lines of the magic-name, service and request-mail stages.
  std::vector<std::string> extraRefusals;
  // Absolute paths of the files this call sends: each is sent once, whatever answers it.
  std::set<std::string> sentFiles;
  // TIC file names made in this run; part of the key of the next name.
  int ticCounter = 0;

  // The files, console and log of the run, as the steps that use only these take them.
  RunIo io() { return RunIo{files, console, log}; }
  // The report text with the macros its templates expand.
  ReportText reportText() { return ReportText{io(), macros, report}; }
  // Where the run's service netmails go.
  NetmailOutput netmailOutput() { return NetmailOutput{io(), names, netmail, cfg.pktPath}; }
  // The caller's record is found by the SRIF's name and YOURAKA at the time of the run.
  CallerLookup callerLookup() {
    return CallerLookup{files, console, cfg, session.callerName, macros.values[kYourAka], now,
                        protectedSession(session), &log};
  }
  // Where the TIC files of the run go.
  TicOutput ticOutput() {
    return TicOutput{io(), session, caller, netmail, cfg.pktPath, now, ticCounter, responses};
  }
  // Where a file sent to the caller is recorded.
  SentFileOutput sentFileOutput() {
    return SentFileOutput{io(), sentFiles, totals, responses, bbsList, report, ticOutput()};
  }
  // Where a named-request stage says what it did.
  NamedRequestOutput namedRequestOutput() {
    return NamedRequestOutput{console, log, extraRefusals, cfg.textPwError};
  }
};

}  // namespace ks
