#include "editor/record_form.h"

#include <cstdio>

#include "common/text.h"
#include "platform/translation.h"

namespace ks {

namespace {

const char* const kLabels[kFormFields + 1] = {
    "",
    plat::trMark("Username                :"),
    plat::trMark("AKA                     :"),
    plat::trMark("Datum Anlage/\x8E"
                 "nderung   :"),
    plat::trMark("Uhrzeit Anlage/\x8E"
                 "nderung :"),
    plat::trMark("Datum letzer Request    :"),
    plat::trMark("Uhrzeit letzter Request :"),
    plat::trMark("AreaName                :"),
    plat::trMark("Responsefile            :"),
    plat::trMark("BBS-File                :"),
    plat::trMark("TicFile                 :"),
    plat::trMark("Path in Tic             :"),
    plat::trMark("LDesc in Tic            :"),
    plat::trMark("CRC in Tic              :"),
    plat::trMark("Request-KB heute        :"),
    plat::trMark("Request-Anzahl heute    :"),
    plat::trMark("Request-KB gesamt       :"),
    plat::trMark("Request-Anzahl gesamt   :"),
    plat::trMark("Tic-Passwort            :"),
};

// The four counters: request kilobytes and requests, today and in total.
constexpr int kFirstCounterField = 14;
constexpr int kLastCounterField = 17;

// Passwords up to this length get the blank and zero byte behind them on saving.
constexpr size_t kShortPassword = 8;

std::string padTo(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  cutTo(text, kFormFieldCapacity);
  return text;
}

// The letters of the six switches: N is off, any other letter on (J, Y ...).
constexpr const char* kSwitchOffText = "N";
constexpr const char* kSwitchOnText = plat::trMark("J");

std::string switchText(int16_t value) {
  return value == kSwitchOff ? kSwitchOffText : plat::tr(kSwitchOnText);
}

std::string counterText(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%-12i", value);
  return buffer;
}

int16_t switchValue(const std::string& text) {
  return text.find(kSwitchOffText) != std::string::npos ? kSwitchOff : kSwitchOn;
}

std::string savedText(std::string text) {
  editorTrimRight(text);
  return text;
}

}  // namespace

bool isNumberField(int number) {
  return number >= kFirstCounterField && number <= kLastCounterField;
}

std::string formLabel(int number) {
  if (number < 1 || number > kFormFields) return std::string();
  return std::string(plat::tr(kLabels[number])) + std::string(number <= 2 ? 40 : 13, ' ');
}

int formRow(int number) { return number + 2; }

void fillFormFromRecord(RecordForm& form, const CallerRecord& r) {
  form.field(1) = padTo(fieldText(r.callerName), 35);
  form.field(2) = padTo(fieldText(r.callerAka), 24);
  form.field(3) = padTo(fieldText(r.setupDate), 10);
  form.field(4) = padTo(fieldText(r.setupTime), 8);
  form.field(5) = padTo(fieldText(r.lastRequestDate), 10);
  form.field(6) = padTo(fieldText(r.lastRequestTime), 8);
  form.field(7) = padTo(fieldText(r.areaName), 24);
  const int16_t switches[] = {r.reportSwitch,  r.bbsSwitch,      r.ticSwitch,
                              r.ticPathSwitch, r.ticLdescSwitch, r.ticCrcSwitch};
  for (int i = 0; i < 6; ++i) form.field(8 + i) = switchText(switches[i]);
  const int32_t counters[] = {r.kbToday, r.requestsToday, r.kbTotal, r.requestsTotal};
  for (int i = 0; i < 4; ++i) form.field(14 + i) = counterText(counters[i]);
  form.field(18) = padTo(fieldText(r.ticPassword), 8);
}

void setFormToNewDefaults(RecordForm& form, CallerRecord& record,
                          const std::string& defaultTicPassword) {
  record = emptyCallerRecord();
  const size_t widths[] = {35, 24, 10, 8, 10, 8};
  for (int i = 0; i < 6; ++i) form.field(1 + i) = std::string(widths[i], ' ');
  form.field(7) = padTo("REQUEST", 24);
  for (int i = 8; i <= 12; ++i) form.field(i) = plat::tr(kSwitchOnText);
  form.field(13) = kSwitchOffText;
  for (int i = 14; i <= 17; ++i) form.field(i) = std::string(14, ' ');
  form.field(18) = padTo(defaultTicPassword, 8);
}

void saveFormToRecord(RecordForm& form, CallerRecord& r) {
  for (int i = 2; i <= kFormFields; ++i) upperCaseDe(form.field(i));
  setFieldText(r.callerName, savedText(form.field(1)));
  setFieldText(r.callerAka, savedText(form.field(2)));
  setFieldText(r.setupDate, savedText(form.field(3)));
  setFieldText(r.setupTime, savedText(form.field(4)));
  setFieldText(r.lastRequestDate, savedText(form.field(5)));
  setFieldText(r.lastRequestTime, savedText(form.field(6)));
  setFieldText(r.areaName, savedText(form.field(7)));
  int16_t* switches[] = {&r.reportSwitch,  &r.bbsSwitch,      &r.ticSwitch,
                         &r.ticPathSwitch, &r.ticLdescSwitch, &r.ticCrcSwitch};
  for (int i = 0; i < 6; ++i) *switches[i] = switchValue(form.field(8 + i));
  int32_t* counters[] = {&r.kbToday, &r.requestsToday, &r.kbTotal, &r.requestsTotal};
  for (int i = 0; i < 4; ++i) *counters[i] = readNumber(form.field(14 + i));
  std::string password = savedText(form.field(18));
  setFieldText(r.ticPassword, password);
  // A longer password would be cut by these two bytes; it is kept whole instead.
  if (password.size() <= kShortPassword) {
    r.ticPassword[165 - 156] = ' ';
    r.ticPassword[166 - 156] = '\0';
  }
  r.editorMark = '\n';
}

}  // namespace ks
