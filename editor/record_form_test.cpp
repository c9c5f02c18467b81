#include "editor/record_form.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/in_english.h"

namespace ks {
namespace {

std::string bytesOf(const CallerRecord& record) {
  unsigned char bytes[kCallerRecordSize];
  encodeCallerRecord(record, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

TEST(RecordForm, LabelsStandAtTheirRowsAndWipeOldValues) {
  EXPECT_EQ(formLabel(1), "Username                :" + std::string(40, ' '));
  EXPECT_EQ(formLabel(3),
            "Datum Anlage/\x8E"
            "nderung   :" +
                std::string(13, ' '));
  EXPECT_EQ(formLabel(18), "Tic-Passwort            :" + std::string(13, ' '));
  EXPECT_EQ(formRow(1), 3);
  EXPECT_EQ(formRow(18), 20);
}

TEST(RecordForm, NewRecordSavedUnchanged) {
  RecordForm form;
  CallerRecord record;
  std::memset(&record, 0x55, sizeof record);
  setFormToNewDefaults(form, record, "");
  EXPECT_EQ(form.field(7), "REQUEST" + std::string(17, ' '));
  EXPECT_EQ(form.field(14), std::string(14, ' '));
  EXPECT_EQ(form.field(18), std::string(8, ' '));
  saveFormToRecord(form, record);

  std::string expected(kCallerRecordSize, '\0');
  expected.replace(0, 35, std::string(35, ' '));
  expected.replace(36, 24, std::string(24, ' '));
  expected.replace(61, 10, std::string(10, ' '));
  expected.replace(72, 8, std::string(8, ' '));
  expected.replace(81, 10, std::string(10, ' '));
  expected.replace(92, 8, std::string(8, ' '));
  expected.replace(101, 7, "REQUEST");
  expected.replace(126, 12, std::string("\x01\0\x01\0\x01\0\x01\0\x01\0\xFF\xFF", 12));
  expected.replace(156, 8, std::string(8, ' '));
  expected[165] = ' ';
  expected[206] = '\n';
  EXPECT_EQ(bytesOf(record), expected);

  setFormToNewDefaults(form, record, "geheim");
  EXPECT_EQ(form.field(18), "geheim  ");
}

TEST(RecordForm, SavingConvertsSwitchesCountersAndCase) {
  CallerRecord record = emptyCallerRecord();
  setFieldText(record.callerName, "hans");
  setFieldText(record.callerAka, "2:246/13");
  markProtectedUse(record);
  record.reserved207 = 0x66;
  record.kbTotal = 123456;
  record.ticCrcSwitch = kSwitchOff;
  RecordForm form;
  fillFormFromRecord(form, record);
  EXPECT_EQ(form.field(1), "hans" + std::string(31, ' '));
  EXPECT_EQ(form.field(8), "J");
  EXPECT_EQ(form.field(13), "N");
  EXPECT_EQ(form.field(16), "123456      ");

  form.field(7) = "m\x81nchen";
  form.field(8) = "n";
  form.field(9) = "X";
  form.field(10) = " jN";
  form.field(14) = "  42abc";
  form.field(15) = "abc";
  form.field(16) = "-7";
  form.field(18) = "geheim12";
  saveFormToRecord(form, record);
  EXPECT_EQ(fieldText(record.callerName), "hans");
  EXPECT_EQ(form.field(7),
            "M\x9AN"
            "CHEN");
  EXPECT_EQ(fieldText(record.areaName),
            "M\x9AN"
            "CHEN");
  EXPECT_EQ(record.reportSwitch, kSwitchOff);
  EXPECT_EQ(record.bbsSwitch, kSwitchOn);
  EXPECT_EQ(record.ticSwitch, kSwitchOff);
  EXPECT_EQ(record.kbToday, 42);
  EXPECT_EQ(record.requestsToday, 0);
  EXPECT_EQ(record.kbTotal, -7);
  std::string bytes = bytesOf(record);
  EXPECT_EQ(bytes.substr(156, 11), std::string("GEHEIM12\0 \0", 11));
  EXPECT_EQ(bytes[206], '\n');
  EXPECT_TRUE(usedInProtectedSession(record));  // an edit keeps the caller's claim
  EXPECT_EQ(bytes[207], 0x66);

  RecordForm again;
  fillFormFromRecord(again, record);
  EXPECT_EQ(again.field(18), "GEHEIM12");
}

TEST(RecordForm, LongPasswordsAndTextsStayWithinTheirFields) {
  CallerRecord record = emptyCallerRecord();
  setFieldText(record.ticPassword, std::string(20, 'P'));
  RecordForm form;
  fillFormFromRecord(form, record);
  EXPECT_EQ(form.field(18), std::string(20, 'P'));
  saveFormToRecord(form, record);
  EXPECT_EQ(fieldText(record.ticPassword), std::string(20, 'P'));

  form.field(2) = std::string(49, 'a');
  form.field(18) = std::string(49, 'q');
  saveFormToRecord(form, record);
  EXPECT_EQ(std::string(record.callerAka, 25), std::string(24, 'A') + '\0');
  EXPECT_EQ(fieldText(record.ticPassword), std::string(49, 'Q'));
}

using kstest::InEnglish;

// In English the switches show Y for on; the letter the operator types decides as in
// German: N (or n) is off, any other letter on, so J and Y both mean yes.
TEST_F(InEnglish, SwitchesShowYesAndTakeTheLettersOfBothLanguages) {
  RecordForm form;
  CallerRecord record;
  setFormToNewDefaults(form, record, "");
  for (int i = 8; i <= 12; ++i) EXPECT_EQ(form.field(i), "Y") << i;
  EXPECT_EQ(form.field(13), "N");
  EXPECT_EQ(formLabel(8), "Report netmail          :" + std::string(13, ' '));

  struct Case {
    const char* typed;
    int16_t saved;
  } cases[] = {{"Y", kSwitchOn}, {"y", kSwitchOn},  {"J", kSwitchOn},
               {"j", kSwitchOn}, {"N", kSwitchOff}, {"n", kSwitchOff}};
  for (const Case& c : cases) {
    form.field(8) = c.typed;
    saveFormToRecord(form, record);
    EXPECT_EQ(record.reportSwitch, c.saved) << c.typed;
    fillFormFromRecord(form, record);
    EXPECT_EQ(form.field(8), c.saved == kSwitchOn ? "Y" : "N") << c.typed;
  }
}

}  // namespace
}  // namespace ks
