// The caller database kestal.usr: fixed records of 208 bytes, one per caller, shared by
// the server and the editor. Every open of the file is locked, so at most one program
// writes it at a time; a taken lock fails at once and nothing waits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

namespace ks {

constexpr size_t kCallerRecordSize = 208;
constexpr const char* kCallerFileName = "kestal.usr";

// One record as it lies in the file. Text fields hold raw bytes: a zero-terminated text
// and, after the zero byte, whatever the field held before (kept on rewrite).
struct CallerRecord {
  char callerName[36];
  char callerAka[25];
  char setupDate[11];
  char setupTime[9];
  char lastRequestDate[11];
  char lastRequestTime[9];
  char areaName[25];
  int16_t reportSwitch;
  int16_t bbsSwitch;
  int16_t ticSwitch;
  int16_t ticPathSwitch;
  int16_t ticLdescSwitch;
  int16_t ticCrcSwitch;
  // Offset 138, a reserved pair of bytes in older files: kProtectedUseMark once a
  // protected session has used the record (older files hold zeros there).
  unsigned char protectedUse[2];
  int32_t kbToday;
  int32_t requestsToday;
  int32_t kbTotal;
  int32_t requestsTotal;
  char ticPassword[50];
  unsigned char editorMark;  // offset 206: a line feed after every save by the editor
  unsigned char reserved207;
};
static_assert(sizeof(CallerRecord) == kCallerRecordSize, "kestal.usr records are 208 bytes");
static_assert(offsetof(CallerRecord, reportSwitch) == 126, "switches start at 126");
static_assert(offsetof(CallerRecord, kbToday) == 140, "counters start at 140");
static_assert(offsetof(CallerRecord, ticPassword) == 156, "password at 156");
static_assert(offsetof(CallerRecord, editorMark) == 206, "editor mark at 206");

constexpr int16_t kSwitchOn = 1;
constexpr int16_t kSwitchOff = -1;

// "PS": two letters, so that stray bytes an older program left there are not taken for it.
constexpr unsigned char kProtectedUseMark[2] = {'P', 'S'};

// Whether a session whose password proved the caller's address has used the record.
bool usedInProtectedSession(const CallerRecord& record);
void markProtectedUse(CallerRecord& record);

// A record with every byte zero.
CallerRecord emptyCallerRecord();

void decodeCallerRecord(const unsigned char* bytes, CallerRecord& record);
void encodeCallerRecord(const CallerRecord& record, unsigned char* bytes);

// The text of a field: up to its zero byte, at most N - 1 characters.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N - 1 && field[n] != '\0') ++n;
  return std::string(field, n);
}

// Stores text into a field, cut to N - 1 characters and zero-terminated; the bytes after
// the zero byte stay as they were.
template <size_t N>
void setFieldText(char (&field)[N], const std::string& text) {
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = '\0';
}

// A record belongs to a caller when the upper-cased names are equal and the addresses
// are equal byte for byte.
bool belongsToCaller(const CallerRecord& record, const std::string& name, const std::string& aka);

// kestal.usr while it is open for one operation. Record numbers are 1-based.
class CallerFile {
 public:
  explicit CallerFile(plat::FileTable& files, std::string path = kCallerFileName);
  CallerFile(const CallerFile&) = delete;
  CallerFile& operator=(const CallerFile&) = delete;
  ~CallerFile();

  // Read and write, the file must exist, no other program may open it meanwhile.
  // Fails at once when the file is missing or taken.
  bool openForUpdate();
  // Read only; others may read too but nobody may write meanwhile.
  bool openForReading();
  // Write access for appending; creates the file when it is missing.
  bool openForAppend();
  // Closes the file; false when the close reported an error.
  bool close();
  FILE* handle() const { return file_; }
  const std::string& path() const { return path_; }

  // Number of whole records; a shorter rest at the end is not counted.
  int recordCount();
  bool readRecord(int number, CallerRecord& record);
  // Writes over record number, which must exist.
  bool writeRecord(int number, const CallerRecord& record);
  // Writes behind the last whole record.
  bool appendRecord(const CallerRecord& record);
  bool readAll(std::vector<CallerRecord>& records);
  // Number of the first record that belongs to the caller, 0 when none does.
  int findCaller(const std::string& name, const std::string& aka);

 private:
  plat::FileTable& files_;
  std::string path_;
  FILE* file_ = nullptr;
  int count_ = -1;  // whole records while open, read once; -1 before that
};

// One-operation helpers: open, act, close. They return false on any failure.
bool readAllCallerRecords(plat::FileTable& files, const std::string& path,
                          std::vector<CallerRecord>& records);
bool readCallerRecord(plat::FileTable& files, const std::string& path, int number,
                      CallerRecord& record);
bool appendCallerRecord(plat::FileTable& files, const std::string& path,
                        const CallerRecord& record);

}  // namespace ks
