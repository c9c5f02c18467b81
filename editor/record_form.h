// The record form: 18 text fields that show one caller record, and the conversions
// between form and record.
#pragma once
#include <array>
#include <string>

#include "common/caller_record.h"

namespace ks {

constexpr int kFormFields = 18;
constexpr size_t kFormFieldCapacity = 49;

struct RecordForm {
  std::array<std::string, kFormFields + 1> fields;  // fields[1] to fields[18]

  std::string& field(int number) { return fields[static_cast<size_t>(number)]; }
  const std::string& field(int number) const { return fields[static_cast<size_t>(number)]; }
};

// Whether field number holds a counter (fields 14 to 17), which takes digits only.
bool isNumberField(int number);

// The label of field number (1 to 18) as it is printed, blanks after the colon included.
std::string formLabel(int number);
int formRow(int number);
constexpr int kFormLabelColumn = 2;
constexpr int kFormValueColumn = 28;

void fillFormFromRecord(RecordForm& form, const CallerRecord& record);
// Empties the record and sets the form to the values of a new caller; the TIC password
// field shows defaultTicPassword padded to eight characters.
void setFormToNewDefaults(RecordForm& form, CallerRecord& record,
                          const std::string& defaultTicPassword);
// Upper-cases fields 2 to 18 and writes the form into the record; bytes that no field
// covers keep their value.
void saveFormToRecord(RecordForm& form, CallerRecord& record);

}  // namespace ks
