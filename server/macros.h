// The "@" macros of the report templates: the table, its expansion and template reading.
#pragma once
#include <array>
#include <ctime>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/translation.h"

namespace ks {

struct SessionInfo;

enum MacroSlot {
  kYourAka = 1, kYourName, kYourMailer, kYourBaud, kSysStat, kRemStat, kMinBaud, kMyAka,
  kSessionType, kTask, kDate, kTime, kLiFiles, kLiMinut, kLiKilob, kChFiles, kChMinut,
  kChKilob, kEsFiles, kEsMinut, kEsKilob, kFreqProc, kReqTime, kNoFiles, kSysopMacro,
  kBbsName, kUDatumUserSetup, kUUhrUserSetup, kUDatumLetztReq, kUUhrLetztReq, kUAreaName,
  kUResponse, kUBbs, kUTic, kUPath, kULdesc, kUCrc, kUPassword,
  // What was sent, the count with its noun, for templates in a language whose nouns change
  // with the count ("1 file", "2 files"); @ESFILES and @ESMINUT hold the bare numbers.
  kCEsFiles, kCEsMinut
};

constexpr int kMacroCount = 40;
// Passes of an expansion over the slots: a macro is replaced this often in one line.
constexpr int kMacroPasses = 38;
// Values are held up to this length; longer ones are cut.
constexpr size_t kMacroValueCapacity = 255;
constexpr size_t kTemplateLineLength = 1023;
// The values of the caller's switches (@U_RESPONSE ... @U_PASSWORD), four characters wide
// in every language, so that the templates' columns stay.
constexpr const char* kYes = plat::trMark("Ja  ");
constexpr const char* kNo = plat::trMark("Nein");

struct MacroTable {
  std::array<std::string, kMacroCount + 1> names;   // slot 0 unused
  std::array<std::string, kMacroCount + 1> values;
};

enum class CountNoun { Files, Minutes };
// The count with its noun in the language of the run ("1 Datei", "2 Dateien"; "1 file",
// "2 files"): the value of a counted macro (@C_ESFILES ...).
std::string countText(CountNoun noun, long long count);

// Fills the names and the values that come from the SRIF, the clock and the task.
void initMacroTable(MacroTable& table, const SessionInfo& session, int task, const std::tm& now);
void setMacroValue(MacroTable& table, int slot, const std::string& text);
// Replaces the macros of one line in place: 38 passes over the slots.
void expandMacros(const MacroTable& table, std::string& line);
// Hands every expanded line of the file to destination; false when it cannot be opened.
bool readTemplate(plat::FileTable& files, const MacroTable& macros, const std::string& path,
                  const std::function<void(const std::string&)>& destination);
// " Jan " .. " Dec "; empty for other numbers.
std::string monthAbbrev(int month);

}  // namespace ks
