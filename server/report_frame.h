// The frame of the report text around the per-file lines: templates, request echo,
// the table of answered requests and the refusal section.
#pragma once
#include <string>
#include <vector>

#include "platform/translation.h"
#include "server/activity_log.h"
#include "server/macros.h"
#include "server/output_buffers.h"
#include "server/report.h"
#include "server/run_io.h"

namespace ks {

// The column heads of the table of answered requests and of the refusal section; a
// translation starts each head in the column of the German one.
constexpr const char* kAnsweredColumns = plat::trMark("File-Name     Groesse   File-Info");
constexpr const char* kRefusedColumns = plat::trMark("File-Name     Grund");

// What the report text is written with: the run's files and messages, the macros its
// templates expand, and the report itself.
struct ReportText {
  RunIo io;
  MacroTable& macros;
  ReportBuffer& report;
  // Appends every expanded line of a template; false when it cannot be opened.
  bool addTemplate(const std::string& path) const;
};

// The header and footer templates; false, after the console and log lines, when one
// cannot be read.
bool addHeader(const ReportText& out, const std::string& headerPath);
// "Dein Requestauftrag" and one line per request, without passwords; each is logged as
// requests has it. typed holds the same lines as the caller wrote them (parallel): a
// request for a name that is no 8.3 name is echoed so, in code page 850; the others
// upper-cased, as requests has them.
void addRequestEcho(ReportBuffer& report, ActivityLog& log,
                    const std::vector<std::string>& requests,
                    const std::vector<std::string>& typed);
void addAnsweredHeading(ReportBuffer& report);
// Refusal lines of the index search, then those of the other stages, then the not-found
// template, which makes the report go out (netmail.reportForced).
void addRefusalSection(const ReportText& out, const std::vector<std::string>& refusals,
                       const std::vector<std::string>& extraRefusals,
                       const std::string& notFoundTemplate, NetmailHeader& netmail);
bool addFooter(const ReportText& out, const std::string& footerPath);

}  // namespace ks
