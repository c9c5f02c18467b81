#include "server/request_run.h"

#include <cstdio>

#include "common/index_files.h"
#include "common/text.h"
#include "platform/process.h"
#include "platform/translation.h"
#include "server/bbs_list.h"
#include "server/caller_commands.h"
#include "server/delivery.h"
#include "server/index_search.h"
#include "server/limits.h"
#include "server/magic_names.h"
#include "server/new_file.h"
#include "server/not_found_command.h"
#include "server/packet.h"
#include "server/report_frame.h"
#include "server/report_lines.h"
#include "server/response_list.h"
#include "server/server_run.h"
#include "server/services.h"
#include "server/statistics.h"

namespace ks {

namespace {

constexpr const char* kNotStartedNote = plat::trMark("(FILEPROBEXTERN nicht gestartet)");

const char* yesNo(int16_t value) { return plat::tr(value == kSwitchOn ? kYes : kNo); }

// The first maxLines lines of the caller's request list; false, after the console and log
// lines, when the list cannot be opened.
bool readRequestList(const RunIo& io, const std::string& path, int maxLines,
                     RequestLines& lines) {
  FILE* file = io.files.open(path, "r");
  if (!file) {
    io.reportSettingError(FileError::RequestList, "REQUESTLIST", path);
    return false;
  }
  lines = readRequestLines(file, static_cast<size_t>(maxLines));
  io.files.close(file);
  return true;
}

// A text field of the caller record for the report; a record of an older build may hold
// control bytes.
template <size_t N>
std::string reportText(const char (&field)[N]) {
  std::string text = fieldText(field);
  return replaceControlBytes(text);
}

void setCallerMacros(MacroTable& m, const CallerRecord& c) {
  setMacroValue(m, kUDatumUserSetup, reportText(c.setupDate));
  setMacroValue(m, kUUhrUserSetup, reportText(c.setupTime));
  setMacroValue(m, kUDatumLetztReq, reportText(c.lastRequestDate));
  setMacroValue(m, kUUhrLetztReq, reportText(c.lastRequestTime));
  setMacroValue(m, kUAreaName, reportText(c.areaName));
  std::string password = fieldText(c.ticPassword);
  trimRight(password);
  setMacroValue(m, kUPassword, plat::tr(password.empty() ? kNo : kYes));
  setMacroValue(m, kUResponse, yesNo(c.reportSwitch));
  setMacroValue(m, kUBbs, yesNo(c.bbsSwitch));
  setMacroValue(m, kUTic, yesNo(c.ticSwitch));
  setMacroValue(m, kUPath, yesNo(c.ticPathSwitch));
  setMacroValue(m, kULdesc, yesNo(c.ticLdescSwitch));
  setMacroValue(m, kUCrc, yesNo(c.ticCrcSwitch));
}

// A refusal of the request list as a whole: one report line and one log line.
void refuseRequestList(ServerRun& run, const std::string& text, LogClass logClass) {
  const char* name = plat::tr(kRequestListName);
  run.extraRefusals.push_back(extraRefusalLine(name, text));
  run.log.write(std::string(name) + ": " + text, logClass);
}

// The lines after the first MAXREQLINES: one refusal line and one log line for all.
void refuseExcessLines(ServerRun& run, size_t refused) {
  if (refused == 0) return;
  refuseRequestList(run,
                    formatText(plat::tr("Zu viele Zeilen, %zu nicht bearbeitet (max. %d)"),
                               refused, run.cfg.maxRequestLines),
                    LogClass::MaxLines);
}

// Caller commands of a call that may not change the caller's record: one refusal line and
// one log line for all.
void refuseCallerCommands(ServerRun& run, size_t refused) {
  if (refused == 0) return;
  std::string text =
      formatText(plat::tr("Befehle nicht ausgef\x81hrt (%zu), nur mit Session-Passwort"), refused);
  refuseRequestList(run, text, LogClass::CommandsRefused);
}

// The patterns over the number a call compares with long names: one refusal line and one
// log line for all.
void refuseExcessPatterns(ServerRun& run, size_t refused) {
  if (refused == 0) return;
  refuseRequestList(run,
                    formatText(plat::tr("Zu viele Suchmuster, %zu nicht bearbeitet (max. %zu)"),
                               refused, kMaxUnixPatterns),
                    LogClass::MaxLines);
}

// Opens the three index files of one kind; the main index is nullptr when it is missing.
IndexSet openIndexSet(plat::FileTable& files, const ServerConfig& cfg, bool cd) {
  IndexSet set;
  set.mainName = cd ? cfg.cdMainIndex : cfg.hdMainIndex;
  set.descName = cd ? cfg.cdMainDescIndex : cfg.hdMainDescIndex;
  set.pathName = cd ? cfg.cdMainPathIndex : cfg.hdMainPathIndex;
  // ksutil renames a new set into place under this lock: the three files opened together
  // are one set, old or new, and stay open for the pass.
  IndexSetLock lock(files, set.mainName, plat::Lock::Shared);
  set.main = files.open(set.mainName, "rb");
  if (!set.main) return set;
  set.desc = files.open(set.descName, "rb");
  set.path = files.open(set.pathName, "rb");
  if (!set.path)
    set.missing = MissingIndex{FileError::PathIndex, set.pathName,
                               cd ? "CDMAINPATHINDEX" : "HDMAINPATHINDEX"};
  else if (!set.desc)
    set.missing = MissingIndex{FileError::DescIndex, set.descName,
                               cd ? "CDMAINDESCINDEX" : "HDMAINDESCINDEX"};
  // The long-name index is used only when it was written with this main index; a set
  // without one is answered as the three files alone allow.
  set.longName = longIndexName(files, set.mainName, cd ? cfg.cdLongIndex : cfg.hdLongIndex);
  set.longFile = openLongNames(files, set.longName, set.main, set.longNames);
  return set;
}

void closeIndexSet(plat::FileTable& files, IndexSet& set) {
  files.close(set.main);
  files.close(set.desc);
  files.close(set.path);
  files.close(set.longFile);
}

LongNameReader* longNamesOf(IndexSet& set) {
  return set.longFile && set.longNames.usable() ? &set.longNames : nullptr;
}

// How the search of the area indexes ended.
struct SearchEnd {
  size_t patternsLeftOut = 0;           // over kMaxUnixPatterns
  std::optional<MissingIndex> missing;  // the index a set could not deliver without
};

SearchEnd searchIndexes(ServerRun& run, std::vector<RequestEntry>& entries, IndexSet& hd,
                        const CallerLimits& limits) {
  const SessionInfo& s = run.session;
  IndexSearch search(entries, run.cfg.noRequest, run.cfg.firstSend, run.totals);
  search.setUnixWildcards(run.cfg.unixWildcards);
  search.prepare();
  {
    FileMainIndex index(hd.main);
    AreaDelivery delivery(run.sentFileOutput(), run.cfg, run.names, s.callerClass, hd);
    bool passed = search.pass(index, delivery, limits, longNamesOf(hd));
    closeIndexSet(run.files, hd);
    if (!passed) return SearchEnd{search.patternsLeftOut(), hd.missing};
  }
  IndexSet cd = openIndexSet(run.files, run.cfg, true);
  if (!cd.main) return SearchEnd{search.patternsLeftOut(), std::nullopt};
  bool passed = true;
  if (search.cdPassNeeded()) {
    FileMainIndex index(cd.main);
    AreaDelivery delivery(run.sentFileOutput(), run.cfg, run.names, s.callerClass, cd);
    passed = search.pass(index, delivery, limits, longNamesOf(cd));
  }
  closeIndexSet(run.files, cd);
  return SearchEnd{search.patternsLeftOut(), passed ? std::nullopt : cd.missing};
}

// The not-found program and the list it is given.
struct NotFoundProgram {
  std::string command, listName;
  FILE* list = nullptr;
};

// A file of the not-found handling that cannot be made: that part of it is left out.
// The error numbers belong to the files a run opens; these two have none, so the log
// line and the console name the keyword where the number stands.
void cannotCreate(const RunIo& io, const char* keyword, const std::string& name) {
  std::string shown = io.files.shown(name);
  io.console.print(plat::tr("\nErr:     Ich kann die Datei %s nicht anlegen, %s entfaellt !\n"),
                    shown.c_str(), keyword);
  io.log.write(std::string(keyword) + " " + shown, LogClass::FileError);
}

// Calls of the same task may run at the same time: each gets a list of its own, named
// after the configured one with a name of the run added.
NotFoundProgram openNotFoundList(ServerRun& run) {
  NotFoundProgram program;
  if (run.cfg.fileProbExtern.empty()) return program;
  NotFoundCommand parsed = parseNotFoundCommand(run.cfg.fileProbExtern);
  program.command = parsed.program;
  const std::string& configured = parsed.listName;
  program.list = createNewFile(
      run.files, [&](int attempt) { return configured + "." + run.names.candidateName(attempt); },
      program.listName);
  if (!program.list) cannotCreate(run.io(), "FILEPROBEXTERN", program.listName);
  return program;
}

// A not-found program that cannot be started: said and logged; its list, which nobody
// will read, is removed.
void notStarted(const RunIo& io, const std::string& command, const std::string& listName) {
  std::string shown = command;
  replaceControlBytes(shown);
  io.console.print(plat::tr("\nErr:     Programm %s nicht gestartet, FILEPROBEXTERN entfaellt !\n"),
                   shown.c_str());
  io.log.write(shown + " " + plat::tr(kNotStartedNote), LogClass::Missing);
  io.files.remove(listName);
}

void startNotFoundProgram(ServerRun& run, NotFoundProgram& program) {
  if (!program.list) return;  // without its list the program has nothing to work on
  if (!run.files.close(program.list)) {
    cannotCreate(run.io(), "FILEPROBEXTERN", program.listName);
    return;
  }
  std::string command = program.command;
  plat::FileInfo info;
  if (isProgramPath(command) && run.files.stat(command, info))
    command = run.files.absolute(command);
  std::string list = run.files.absolute(program.listName);
  std::string response = run.files.absolute(run.session.responseList);
  if (plat::canStart(command)) {
    run.log.write(command + " " + list + " " + response + "\n", LogClass::Command);
    if (plat::runProgram({command, list, response}) != plat::kNotStarted) return;
  }
  notStarted(run.io(), command, program.listName);
}

void setTotalMacros(ServerRun& run, int rate, size_t refused) {
  const RunTotals& t = run.totals;
  int64_t minutes = t.totalBytes / rate / 60;
  if (minutes < 1) minutes = 1;
  setMacroValue(run.macros, kEsFiles, std::to_string(t.answeredFiles));
  setMacroValue(run.macros, kNoFiles, std::to_string(refused));
  setMacroValue(run.macros, kEsKilob, std::to_string(t.totalBytes / 1000));
  setMacroValue(run.macros, kEsMinut, std::to_string(minutes));
  setMacroValue(run.macros, kCEsFiles, countText(CountNoun::Files, t.answeredFiles));
  setMacroValue(run.macros, kCEsMinut, countText(CountNoun::Minutes, minutes));
}

// The FILEPROBSEM semaphore, an empty file, when one is configured.
void createSemaphore(const RunIo& io, const std::string& semaphore) {
  if (semaphore.empty()) return;
  FILE* file = io.files.open(semaphore, "w");
  if (!file || !io.files.close(file)) cannotCreate(io, "FILEPROBSEM", semaphore);
}

}  // namespace

bool runRequests(ServerRun& run) {
  RequestLines lines;
  if (!readRequestList(run.io(), run.session.requestList, run.cfg.maxRequestLines, lines))
    return false;
  std::vector<RequestEntry> entries = buildRequestEntries(lines.requests, lines.typed);
  CallerFound caller = findOrCreateCaller(run.callerLookup(), lines.commands);
  run.caller = caller.record;
  setCallerMacros(run.macros, run.caller);

  IndexSet hd = openIndexSet(run.files, run.cfg, false);
  if (!hd.main) {
    run.io().reportSettingError(FileError::MainIndex, "HDMAININDEX", hd.mainName,
                                plat::tr(" keine HD-Files?"));
    return false;
  }
  if (!startResponseList(run.files, run.session.responseList))
    run.log.write(run.files.shown(run.session.responseList), LogClass::NoResponseList);
  run.packetPath = reservePacketFile(run.files, run.names, run.cfg.pktPath, run.packetName);
  prepareReport(run);
  NotFoundProgram notFound = openNotFoundList(run);

  const ReportText reportText = run.reportText();
  if (!addHeader(reportText, run.cfg.ksHeader)) return false;
  if (run.windows.crazyActive)
    applyCrazyHour(reportText, run.windows, run.cfg.crazyTemplate, run.session);
  addRequestEcho(run.report, run.log, lines.requests, lines.typed);
  refuseExcessLines(run, lines.refused);
  refuseCallerCommands(run, caller.refusedCommands);
  addAnsweredHeading(run.report);
  run.responses.add(Listing::Report, run.files.absolute(run.packetPath));
  addBbsListResponseLine(run.responses, run.caller, run.files, run.packetPath);

  answerMagicNames(run, entries);
  answerServices(run, entries);
  if (!answerRequestMail(run, entries)) return false;
  sendFixedFiles(run);
  if (!sendFixedMails(run)) return false;
  const SessionInfo& s = run.session;
  const CallerLimits limits = callerLimits(s.fileLimit, s.minuteLimit, s.kilobyteLimit, s.baud);
  const SearchEnd searched = searchIndexes(run, entries, hd, limits);
  if (const std::optional<MissingIndex>& missing = searched.missing) {
    run.io().reportSettingError(missing->number, missing->keyword, missing->path);
    return false;
  }
  refuseExcessPatterns(run, searched.patternsLeftOut);

  std::vector<std::string> refusals = listRefusals(run.cfg, run.console, run.log, entries, notFound.list);
  setTotalMacros(run, limits.rate, refusals.size() + run.extraRefusals.size());
  if (!refusals.empty() || !run.extraRefusals.empty()) {
    createSemaphore(run.io(), run.cfg.fileProbSem);
    addRefusalSection(reportText, refusals, run.extraRefusals, run.cfg.ksNotFound, run.netmail);
  }
  if (!addFooter(reportText, run.cfg.ksFooter)) return false;
  addRequestStatistics(run.callerLookup(), run.totals.totalBytes);
  if (!writeReport(run)) return false;
  writeBbsList(run.io(), run.caller, run.packetPath, run.bbsList, run.responses);
  ListWrite written = run.responses.append(run.files, run.session.responseList, run.cfg.mailerKind,
                                           reportWanted(run.caller, run.netmail));
  if (written != ListWrite::NotOpened) run.console.print("\n");
  if (!listWriteAccepted(written, run.files.shown(run.session.responseList), run.console,
                         run.log))
    return false;
  if (!refusals.empty()) {
    startNotFoundProgram(run, notFound);
  } else if (notFound.list) {
    // The list nobody reads goes again; a list given to the program stays for it.
    run.files.close(notFound.list);
    run.files.remove(notFound.listName);
  }
  return true;
}

}  // namespace ks
