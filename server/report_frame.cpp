#include "server/report_frame.h"

#include "platform/code_page.h"
#include "platform/translation.h"
#include "server/macros.h"
#include "server/request_entries.h"

namespace ks {

namespace {

constexpr char kRule = '\xC4';
constexpr const char* kBullet = "\xFE";

}  // namespace

bool ReportText::addTemplate(const std::string& path) const {
  return readTemplate(io.files, macros, path, [&](const std::string& line) { report.add(line); });
}

bool addHeader(const ReportText& out, const std::string& headerPath) {
  if (out.addTemplate(headerPath)) return true;
  out.io.reportSettingError(FileError::Template, "KSHEADER", headerPath);
  return false;
}

void addRequestEcho(ReportBuffer& report, ActivityLog& log,
                    const std::vector<std::string>& requests,
                    const std::vector<std::string>& typed) {
  report.add(std::string(kBullet) + " " + plat::tr("Dein Requestauftrag:") + "\n");
  for (size_t i = 0; i < requests.size(); ++i) {
    std::string shown = withoutPassword(requests[i]);
    const bool asTyped = i < typed.size() && !isEightThreeName(typedName(typed[i]));
    report.add("\n  -->  " + (asTyped ? plat::toCp850(withoutPassword(typed[i])) : shown));
    log.write(shown, LogClass::Requested);
  }
}

void addAnsweredHeading(ReportBuffer& report) {
  report.add(std::string("\n\n") + kBullet + " " + plat::tr("wurde wie folgt ausgefuehrt:") +
             "\n\n");
  report.add(std::string(plat::tr(kAnsweredColumns)) + "\n");
  report.add(std::string(12, kRule) + "  " + std::string(8, kRule) + "  " +
             std::string(53, kRule) + "\n");
}

void addRefusalSection(const ReportText& out, const std::vector<std::string>& refusals,
                       const std::vector<std::string>& extraRefusals,
                       const std::string& notFoundTemplate, NetmailHeader& netmail) {
  ReportBuffer& report = out.report;
  report.add("\n\n");
  report.add(std::string(kBullet) + " " +
             plat::tr("Der Request folgender Files konnte nicht durchgefuehrt werden:") + "\n\n");
  report.add(std::string(plat::tr(kRefusedColumns)) + "\n");
  report.add(std::string(12, kRule) + "  " + std::string(63, kRule) + "\n");
  for (const std::string& line : refusals) report.add(line);
  for (const std::string& line : extraRefusals) report.add(line);
  if (notFoundTemplate.empty()) return;
  if (!out.addTemplate(notFoundTemplate))
    out.io.reportSettingError(FileError::NotFoundTemplate, "KSNOTFOUND", notFoundTemplate);
  netmail.reportForced = true;
}

bool addFooter(const ReportText& out, const std::string& footerPath) {
  if (out.addTemplate(footerPath)) return true;
  out.io.reportSettingError(FileError::Footer, "KSFOOTER", footerPath);
  return false;
}

}  // namespace ks
