#include "server/caller_commands.h"

#include "common/dates.h"
#include "common/text.h"
#include "platform/translation.h"
#include "server/server_config.h"

namespace ks {

namespace {

constexpr const char* kCannotCreate =
    plat::trMark("Datei kestal.usr kann nicht angelegt werden\n");

enum class Field { AreaName, Password, Report, Bbs, Tic, TicPath, TicLdesc, TicCrc };

struct Command {
  const char* text;
  bool prefix;  // the line begins with the text; otherwise it equals it
  Field field;
  int16_t value;  // for the switches
};

// Tested in this order; the first that fits decides.
const Command kCommands[] = {
    {"%TICAREA ", true, Field::AreaName, 0},
    {"%AREA ", true, Field::AreaName, 0},
    {"%AREA_", true, Field::AreaName, 0},
    {"%TICAREA_", true, Field::AreaName, 0},
    {"%REPORT ON", false, Field::Report, kSwitchOn},
    {"%REPORT", false, Field::Report, kSwitchOn},
    {"%REPORT OFF", false, Field::Report, kSwitchOff},
    {"%RESP ON", false, Field::Report, kSwitchOn},
    {"%RESP", false, Field::Report, kSwitchOn},
    {"%RESP OFF", false, Field::Report, kSwitchOff},
    {"%BBS ON", false, Field::Bbs, kSwitchOn},
    {"%BBS", false, Field::Bbs, kSwitchOn},
    {"%BBS OFF", false, Field::Bbs, kSwitchOff},
    {"%TIC ON", false, Field::Tic, kSwitchOn},
    {"%TIC", false, Field::Tic, kSwitchOn},
    {"%TIC OFF", false, Field::Tic, kSwitchOff},
    {"%TICPATH ON", false, Field::TicPath, kSwitchOn},
    {"%TICPATH", false, Field::TicPath, kSwitchOn},
    {"%TICPATH OFF", false, Field::TicPath, kSwitchOff},
    {"%TICLDESC ON", false, Field::TicLdesc, kSwitchOn},
    {"%TICLDESC", false, Field::TicLdesc, kSwitchOn},
    {"%TICLDESC OFF", false, Field::TicLdesc, kSwitchOff},
    {"%TICCRC ON", false, Field::TicCrc, kSwitchOn},
    {"%TICCRC", false, Field::TicCrc, kSwitchOn},
    {"%TICCRC OFF", false, Field::TicCrc, kSwitchOff},
    {"%REPORT_ON", false, Field::Report, kSwitchOn},
    {"%REPORT_OFF", false, Field::Report, kSwitchOff},
    {"%RESP_ON", false, Field::Report, kSwitchOn},
    {"%RESP_OFF", false, Field::Report, kSwitchOff},
    {"%BBS_ON", false, Field::Bbs, kSwitchOn},
    {"%BBS_OFF", false, Field::Bbs, kSwitchOff},
    {"%TIC_ON", false, Field::Tic, kSwitchOn},
    {"%TIC_OFF", false, Field::Tic, kSwitchOff},
    {"%TICPATH_ON", false, Field::TicPath, kSwitchOn},
    {"%TICPATH_OFF", false, Field::TicPath, kSwitchOff},
    {"%TICLDESC_ON", false, Field::TicLdesc, kSwitchOn},
    {"%TICLDESC_OFF", false, Field::TicLdesc, kSwitchOff},
    {"%TICCRC_ON", false, Field::TicCrc, kSwitchOn},
    {"%TICCRC_OFF", false, Field::TicCrc, kSwitchOff},
    {"%PASSWORD ", true, Field::Password, 0},
    {"%PASSWORT ", true, Field::Password, 0},
    {"%TICPASSWORT ", true, Field::Password, 0},
    {"%TICPASSWORD ", true, Field::Password, 0},
    {"%PASSWORD_", true, Field::Password, 0},
    {"%PASSWORT_", true, Field::Password, 0},
    {"%TICPASSWORT_", true, Field::Password, 0},
    {"%TICPASSWORD_", true, Field::Password, 0},
};
static_assert(sizeof kCommands / sizeof kCommands[0] == 47, "47 caller commands");

int16_t* switchOf(CallerRecord& record, Field field) {
  switch (field) {
    case Field::Report: return &record.reportSwitch;
    case Field::Bbs: return &record.bbsSwitch;
    case Field::Tic: return &record.ticSwitch;
    case Field::TicPath: return &record.ticPathSwitch;
    case Field::TicLdesc: return &record.ticLdescSwitch;
    case Field::TicCrc: return &record.ticCrcSwitch;
    default: return nullptr;
  }
}

bool fits(const Command& command, const std::string& line) {
  std::string text = command.text;
  return command.prefix ? line.compare(0, text.size(), text) == 0 : line == text;
}

}  // namespace

bool applyCallerCommand(CallerRecord& record, const std::string& line) {
  for (const Command& command : kCommands) {
    if (!fits(command, line)) continue;
    std::string argument = line.substr(std::string(command.text).size());
    replaceControlBytes(argument);
    trimLeft(argument);
    if (command.field == Field::AreaName) setFieldText(record.areaName, argument);
    else if (command.field == Field::Password) setFieldText(record.ticPassword, argument);
    else *switchOf(record, command.field) = command.value;
    return true;
  }
  return false;
}

CallerRecord newCallerRecord(const ServerConfig& cfg, const std::string& name,
                             const std::string& aka, const std::string& date,
                             const std::string& time) {
  CallerRecord record = emptyCallerRecord();
  setFieldText(record.callerName, name);
  setFieldText(record.callerAka, aka);
  setFieldText(record.setupDate, date);
  setFieldText(record.setupTime, time);
  setFieldText(record.lastRequestDate, date);
  setFieldText(record.lastRequestTime, time);
  setFieldText(record.areaName, cfg.userAreaName);
  record.reportSwitch = cfg.userResponse;
  record.bbsSwitch = cfg.userBbs;
  record.ticSwitch = cfg.userTic;
  record.ticPathSwitch = cfg.userPath;
  record.ticLdescSwitch = cfg.userLdesc;
  record.ticCrcSwitch = cfg.userCrc;
  return record;
}

std::string recordName(const std::string& callerName) {
  CallerRecord record;
  setFieldText(record.callerName, callerName);
  return fieldText(record.callerName);
}

std::string recordAka(const std::string& callerAka) {
  CallerRecord record;
  setFieldText(record.callerAka, callerAka);
  return fieldText(record.callerAka);
}

namespace {

// The number of lines that are commands.
size_t commandCount(const std::vector<std::string>& lines) {
  CallerRecord scratch = emptyCallerRecord();
  size_t count = 0;
  for (const std::string& line : lines)
    if (applyCallerCommand(scratch, line)) ++count;
  return count;
}

// Applies the commands in their order; a change sets the setup date and time.
void applyCommands(CallerRecord& record, const std::vector<std::string>& commands,
                   const std::string& date, const std::string& time) {
  bool changed = false;
  for (const std::string& line : commands) changed = applyCallerCommand(record, line) || changed;
  if (changed) {
    setFieldText(record.setupDate, date);
    setFieldText(record.setupTime, time);
  }
}

// A found record with the commands applied, or refused when the call may not change it.
CallerFound commandedRecord(const CallerRecord& record, bool protectedCall,
                            const std::vector<std::string>& commands, const std::string& date,
                            const std::string& time) {
  CallerFound found{record};
  if (callMayChange(record, protectedCall)) applyCommands(found.record, commands, date, time);
  else found.refusedCommands = commandCount(commands);
  return found;
}

}  // namespace

void reportCallerFileFailure(const CallerLookup& lookup, const char* message) {
  std::string text = plat::tr(message);
  lookup.console.print("%s", text.c_str());
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (lookup.log) lookup.log->write(text, LogClass::CallerFile);
}

bool callMayChange(const CallerRecord& record, bool protectedCall) {
  return protectedCall || !usedInProtectedSession(record);
}

CallerFound findOrCreateCaller(const CallerLookup& lookup,
                               const std::vector<std::string>& commands) {
  std::string name = recordName(lookup.name);
  std::string aka = recordAka(lookup.aka);
  std::string date = todayText(lookup.now);
  std::string time = timeText(lookup.now);
  CallerFound found{newCallerRecord(lookup.cfg, name, aka, date, time)};
  if (lookup.protectedCall) markProtectedUse(found.record);
  // kestal.usr is opened for update here and again for the statistics at the end of the
  // run, never held between: the editor and the calls of other tasks use it meanwhile.
  CallerFile file(lookup.files);
  if (!file.openForUpdate()) {
    if (!file.openForAppend() || !file.appendRecord(found.record) || !file.close()) {
      reportCallerFileFailure(lookup, kCannotCreate);
    }
    return found;
  }
  int number = file.findCaller(name, aka);
  bool written;
  if (number > 0) {
    CallerRecord stored = emptyCallerRecord();
    file.readRecord(number, stored);
    found = commandedRecord(stored, lookup.protectedCall, commands, date, time);
    if (lookup.protectedCall) markProtectedUse(found.record);
    written = file.writeRecord(number, found.record);
  } else {
    written = file.appendRecord(found.record);
  }
  if (!file.close() || !written) reportCallerFileFailure(lookup, kCannotCreate);
  return found;
}

}  // namespace ks
