#include "server/report_frame.h"

#include "server/macros.h"
#include "server/request_entries.h"
#include "server/server_run.h"

namespace ks {

namespace {

constexpr char kRule = '\xC4';
constexpr const char* kBullet = "\xFE";

// Appends every expanded line of a template; false when it cannot be opened.
bool addTemplate(ServerRun& run, const std::string& path) {
  return readTemplate(run.files, run.macros, path,
                      [&](const std::string& line) { run.report.add(line); });
}

}  // namespace

bool addHeader(ServerRun& run) {
  if (addTemplate(run, run.cfg.ksHeader)) return true;
  run.reportFileError(FileError::Template, run.cfg.ksHeader);
  return false;
}

void addRequestEcho(ReportBuffer& report, ActivityLog& log,
                    const std::vector<std::string>& requests) {
  report.add(std::string(kBullet) + " Dein Requestauftrag:\n");
  for (const std::string& line : requests) {
    std::string shown = withoutPassword(line);
    report.add("\n  -->  " + shown);
    log.write(shown, LogClass::Requested);
  }
}

void addAnsweredHeading(ReportBuffer& report) {
  report.add(std::string("\n\n") + kBullet + " wurde wie folgt ausgefuehrt:\n\n");
  report.add("File-Name     Groesse   File-Info\n");
  report.add(std::string(12, kRule) + "  " + std::string(8, kRule) + "  " +
             std::string(53, kRule) + "\n");
}

void addRefusalSection(ServerRun& run, const std::vector<std::string>& refusals) {
  run.report.add("\n\n");
  run.report.add(std::string(kBullet) +
                 " Der Request folgender Files konnte nicht durchgefuehrt werden:\n\n");
  run.report.add("File-Name     Grund\n");
  run.report.add(std::string(12, kRule) + "  " + std::string(63, kRule) + "\n");
  for (const std::string& line : refusals) run.report.add(line);
  for (const std::string& line : run.extraRefusals) run.report.add(line);
  if (run.cfg.ksNotFound.empty()) return;
  if (!addTemplate(run, run.cfg.ksNotFound)) run.reportFileError(FileError::NotFoundTemplate, run.cfg.ksNotFound);
  run.netmail.reportForced = true;
}

bool addFooter(ServerRun& run) {
  if (addTemplate(run, run.cfg.ksFooter)) return true;
  run.reportFileError(FileError::Footer, run.cfg.ksFooter);
  return false;
}

}  // namespace ks
