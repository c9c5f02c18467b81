#include "server/macros.h"

#include <cstdio>

#include "common/dates.h"
#include "common/text.h"
#include "platform/text_file.h"
#include "server/session.h"
#include "server/version.h"

namespace ks {

namespace {

const char* const kNames[kMacroCount + 1] = {
    "",
    "@YOURAKA", "@YOURNAME", "@YOURMAILER", "@YOURBAUD", "@SYSSTAT", "@REMSTAT",
    "@MINBAUD", "@MYAKA", "@SESSIONTYPE", "@TASK", "@DATE", "@TIME", "@LIFILES",
    "@LIMINUT", "@LIKILOB", "@CHFILES", "@CHMINUT", "@CHKILOB", "@ESFILES", "@ESMINUT",
    "@ESKILOB", "@FREQPROC", "@REQTIME", "@NOFILES", "@SYSOP", "@BBSNAME",
    "@U_DATUMUSERSETUP", "@U_UHRUSERSETUP", "@U_DATUMLETZTREQ", "@U_UHRLETZTREQ",
    "@U_AREANAME", "@U_RESPONSE", "@U_BBS", "@U_TIC", "@U_PATH", "@U_LDESC", "@U_CRC",
    "@U_PASSWORD", "@C_ESFILES", "@C_ESMINUT"};

void trimLineEnd(std::string& text) {
  size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
  text.resize(n);
}

}  // namespace

std::string countText(CountNoun noun, long long count) {
  unsigned long n = count < 0 ? 0ul : static_cast<unsigned long>(count);
  const char* format = noun == CountNoun::Files ? plat::trn("%lld Datei", "%lld Dateien", n)
                                                : plat::trn("%lld Minute", "%lld Minuten", n);
  char text[64];
  std::snprintf(text, sizeof text, format, count);
  return text;
}

void initMacroTable(MacroTable& table, const SessionInfo& session, int task, const std::tm& now) {
  for (int slot = 1; slot <= kMacroCount; ++slot) table.names[slot] = kNames[slot];
  setMacroValue(table, kYourName, session.callerName);
  setMacroValue(table, kYourMailer, session.callerMailer);
  setMacroValue(table, kYourBaud, std::to_string(session.baud));
  setMacroValue(table, kSessionType, "@SESSIONTYPE");
  setMacroValue(table, kTask, std::to_string(task));
  setMacroValue(table, kDate, shortDateText(now));
  setMacroValue(table, kTime, timeText(now));
  setMacroValue(table, kFreqProc, kProductVersion);
  setMacroValue(table, kReqTime, "@REQTIME");
}

void setMacroValue(MacroTable& table, int slot, const std::string& text) {
  if (slot < 1 || slot > kMacroCount) return;
  table.values[slot] = text;
  cutTo(table.values[slot], kMacroValueCapacity);
}

void expandMacros(const MacroTable& table, std::string& line) {
  for (int pass = 0; pass < kMacroPasses; ++pass) {
    for (int slot = 1; slot <= kMacroCount; ++slot) {
      const std::string& name = table.names[slot];
      if (name.empty()) continue;
      size_t at = line.find(name);
      if (at == std::string::npos) continue;
      std::string after = line.substr(at + name.size());
      trimLineEnd(after);
      line = line.substr(0, at) + table.values[slot] + after;
      cutTo(line, kTemplateLineLength - 1);
      line += '\n';
    }
  }
}

bool readTemplate(plat::FileTable& files, const MacroTable& macros, const std::string& path,
                  const std::function<void(const std::string&)>& destination) {
  FILE* file = files.open(path, "r");
  if (!file) return false;
  std::string line;
  while (plat::readLine(file, line, kTemplateLineLength, true)) {
    expandMacros(macros, line);
    destination(line);
    line.clear();
  }
  files.close(file);
  return true;
}

std::string monthAbbrev(int month) {
  static const char* const kMonths[12] = {" Jan ", " Feb ", " Mar ", " Apr ", " May ", " Jun ",
                                          " Jul ", " Aug ", " Sep ", " Oct ", " Nov ", " Dec "};
  if (month < 1 || month > 12) return std::string();
  return kMonths[month - 1];
}

}  // namespace ks
