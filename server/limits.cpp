#include "server/limits.h"

#include <cstdio>

#include "platform/text_file.h"
#include "server/file_checks.h"
#include "server/macros.h"
#include "server/report_lines.h"
#include "server/server_config.h"

namespace ks {

namespace {

constexpr int kBytesPerKilobyte = 1000;

// text: the setting of the refusal text; without one (nullptr) the built-in text of the
// status (builtIn) stands in the report.
struct RefusalKind {
  RequestStatus status;
  std::string ServerConfig::*text;
  LogClass logClass;
  const char* consoleTag;
  const char* (*builtIn)() = nullptr;
};

const RefusalKind kRefusals[] = {
    {RequestStatus::NotFound, &ServerConfig::textFileNotFound, LogClass::NotFound, "\nNotSend  %s"},
    {RequestStatus::MaxFiles, &ServerConfig::textLimFiles, LogClass::MaxFiles, "\nMaxFiles %s"},
    {RequestStatus::MaxKilo, &ServerConfig::textLimKilob, LogClass::MaxKilos, "\nMaxKilo  %s"},
    {RequestStatus::MaxMinit, &ServerConfig::textLimMinut, LogClass::MaxMinutes, "\nMaxMinit %s"},
    {RequestStatus::PassErr, &ServerConfig::textPwError, LogClass::PasswordError, "\nPassErr  %s"},
    {RequestStatus::NoAccess, &ServerConfig::textNoAccess, LogClass::NoAccess, "\nNoAccess %s"},
    {RequestStatus::NoReq, &ServerConfig::textNoReq, LogClass::NoRequest, "\nNoReq    %s"},
    {RequestStatus::NotNewer, nullptr, LogClass::NotNewer, "\nNotNewer %s", notNewerText},
};

const RefusalKind* refusalKind(RequestStatus status) {
  for (const RefusalKind& kind : kRefusals)
    if (kind.status == status) return &kind;
  return nullptr;
}

std::string rightAligned8(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8d", value);
  return text;
}

}  // namespace

int transferRate(int baud) {
  int rate = baud / 10;
  return rate < 1 ? 1 : rate;
}

CallerLimits callerLimits(int files, int minutes, int kilobytes, int baud) {
  CallerLimits limits;
  limits.files = files;
  limits.kilobytes = kilobytes;
  limits.seconds = static_cast<int64_t>(minutes) * 60;
  limits.rate = transferRate(baud);
  return limits;
}

RequestStatus checkLimits(const RunTotals& totals, const CallerLimits& limits) {
  if (static_cast<int64_t>(totals.indexFiles) + 1 > limits.files) return RequestStatus::MaxFiles;
  if (totals.limitBytes / kBytesPerKilobyte > limits.kilobytes) return RequestStatus::MaxKilo;
  if (totals.limitBytes / limits.rate > limits.seconds) return RequestStatus::MaxMinit;
  return RequestStatus::Answered;
}

void applyCrazyHour(const ReportText& out, const TimeWindows& w,
                    const std::string& crazyTemplate, SessionInfo& s) {
  int files = static_cast<int>(s.fileLimit * w.filesFactor);
  int minutes = static_cast<int>(s.minuteLimit * w.minutesFactor);
  int kilobytes = static_cast<int>(s.kilobyteLimit * w.kilobytesFactor);
  setMacroValue(out.macros, kChFiles, rightAligned8(files));
  setMacroValue(out.macros, kChMinut, rightAligned8(minutes));
  setMacroValue(out.macros, kChKilob, rightAligned8(kilobytes));
  if (!out.addTemplate(crazyTemplate))
    out.io.reportSettingError(FileError::CrazyTemplate, "CRAZYTEMPLATE", crazyTemplate);
  s.fileLimit = files;
  s.minuteLimit = minutes;
  s.kilobyteLimit = kilobytes;
}

std::string refusalLine(const std::string& text, const std::string& reason) {
  std::string line = text;
  if (line.size() < 13) line.resize(13, ' ');
  return line + " " + reason;
}

std::vector<std::string> listRefusals(const ServerConfig& cfg, plat::Console& console,
                                      ActivityLog& log, std::vector<RequestEntry>& entries,
                                      FILE* notFoundList) {
  std::vector<std::string> lines;
  for (RequestEntry& entry : entries) {
    const RefusalKind* kind = refusalKind(entry.status);
    if (!kind) continue;
    entry.text = withoutPassword(entry.text);
    // The program is given the names searched for, one a line.
    if (notFoundList) plat::writeText(notFoundList, entry.name + "\n", plat::LineEnd::Lf);
    std::string line = refusalLine(entry.text, std::string());
    log.write(line, kind->logClass);
    const std::string reason = kind->text ? cfg.*(kind->text) : std::string(kind->builtIn());
    console.print(kind->consoleTag, (line + reason).c_str());
    lines.push_back(tableRow(entry.text, "  " + reason + "\n"));
  }
  return lines;
}

}  // namespace ks
