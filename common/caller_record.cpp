#include "common/caller_record.h"

#include <cstring>

#include "common/text.h"
#include "platform/byte_order.h"

namespace ks {

namespace {

template <size_t N>
void copyIn(char (&field)[N], const unsigned char* bytes, size_t offset) {
  std::memcpy(field, bytes + offset, N);
}

template <size_t N>
void copyOut(const char (&field)[N], unsigned char* bytes, size_t offset) {
  std::memcpy(bytes + offset, field, N);
}

long recordOffset(int number) { return static_cast<long>(number - 1) * kCallerRecordSize; }

}  // namespace

CallerRecord emptyCallerRecord() {
  CallerRecord record;
  std::memset(&record, 0, sizeof record);
  return record;
}

void decodeCallerRecord(const unsigned char* b, CallerRecord& r) {
  copyIn(r.callerName, b, 0);
  copyIn(r.callerAka, b, 36);
  copyIn(r.setupDate, b, 61);
  copyIn(r.setupTime, b, 72);
  copyIn(r.lastRequestDate, b, 81);
  copyIn(r.lastRequestTime, b, 92);
  copyIn(r.areaName, b, 101);
  int16_t* switches[] = {&r.reportSwitch,  &r.bbsSwitch,      &r.ticSwitch,
                         &r.ticPathSwitch, &r.ticLdescSwitch, &r.ticCrcSwitch};
  for (int i = 0; i < 6; ++i) *switches[i] = static_cast<int16_t>(plat::getLe16(b + 126 + 2 * i));
  r.reserved138[0] = b[138];
  r.reserved138[1] = b[139];
  int32_t* counters[] = {&r.kbToday, &r.requestsToday, &r.kbTotal, &r.requestsTotal};
  for (int i = 0; i < 4; ++i) *counters[i] = static_cast<int32_t>(plat::getLe32(b + 140 + 4 * i));
  copyIn(r.ticPassword, b, 156);
  r.editorMark = b[206];
  r.reserved207 = b[207];
}

void encodeCallerRecord(const CallerRecord& r, unsigned char* b) {
  copyOut(r.callerName, b, 0);
  copyOut(r.callerAka, b, 36);
  copyOut(r.setupDate, b, 61);
  copyOut(r.setupTime, b, 72);
  copyOut(r.lastRequestDate, b, 81);
  copyOut(r.lastRequestTime, b, 92);
  copyOut(r.areaName, b, 101);
  const int16_t switches[] = {r.reportSwitch,  r.bbsSwitch,      r.ticSwitch,
                              r.ticPathSwitch, r.ticLdescSwitch, r.ticCrcSwitch};
  for (int i = 0; i < 6; ++i) plat::putLe16(b + 126 + 2 * i, static_cast<uint16_t>(switches[i]));
  b[138] = r.reserved138[0];
  b[139] = r.reserved138[1];
  const int32_t counters[] = {r.kbToday, r.requestsToday, r.kbTotal, r.requestsTotal};
  for (int i = 0; i < 4; ++i) plat::putLe32(b + 140 + 4 * i, static_cast<uint32_t>(counters[i]));
  copyOut(r.ticPassword, b, 156);
  b[206] = r.editorMark;
  b[207] = r.reserved207;
}

bool belongsToCaller(const CallerRecord& record, const std::string& name, const std::string& aka) {
  return upperCopy(fieldText(record.callerName)) == upperCopy(name) &&
         fieldText(record.callerAka) == aka;
}

CallerFile::CallerFile(plat::FileTable& files, std::string path)
    : files_(files), path_(std::move(path)) {}

CallerFile::~CallerFile() { close(); }

bool CallerFile::openForUpdate() {
  close();
  file_ = files_.openLocked(path_, "r+b", plat::Lock::Exclusive);
  return file_ != nullptr;
}

bool CallerFile::openForReading() {
  close();
  file_ = files_.openLocked(path_, "rb", plat::Lock::Shared);
  return file_ != nullptr;
}

bool CallerFile::openForAppend() {
  close();
  plat::FileInfo info;
  // "r+b" keeps writes positionable behind the last whole record; a missing file is
  // created empty, where the end is the right place anyway.
  const char* mode = files_.stat(path_, info) ? "r+b" : "ab";
  file_ = files_.openLocked(path_, mode, plat::Lock::Exclusive);
  return file_ != nullptr;
}

void CallerFile::close() { files_.close(file_); }

int CallerFile::recordCount() {
  if (!file_ || std::fseek(file_, 0, SEEK_END) != 0) return 0;
  long size = std::ftell(file_);
  return size < 0 ? 0 : static_cast<int>(size / static_cast<long>(kCallerRecordSize));
}

bool CallerFile::readRecord(int number, CallerRecord& record) {
  if (!file_ || number < 1 || number > recordCount()) return false;
  unsigned char bytes[kCallerRecordSize];
  if (std::fseek(file_, recordOffset(number), SEEK_SET) != 0 ||
      std::fread(bytes, 1, sizeof bytes, file_) != sizeof bytes)
    return false;
  decodeCallerRecord(bytes, record);
  return true;
}

bool CallerFile::writeRecord(int number, const CallerRecord& record) {
  if (!file_ || number < 1 || number > recordCount()) return false;
  unsigned char bytes[kCallerRecordSize];
  encodeCallerRecord(record, bytes);
  return std::fseek(file_, recordOffset(number), SEEK_SET) == 0 &&
         std::fwrite(bytes, 1, sizeof bytes, file_) == sizeof bytes && std::fflush(file_) == 0;
}

bool CallerFile::appendRecord(const CallerRecord& record) {
  if (!file_) return false;
  unsigned char bytes[kCallerRecordSize];
  encodeCallerRecord(record, bytes);
  // In "ab" mode every write goes to the end, which is the end of a new, empty file.
  return std::fseek(file_, recordOffset(recordCount() + 1), SEEK_SET) == 0 &&
         std::fwrite(bytes, 1, sizeof bytes, file_) == sizeof bytes && std::fflush(file_) == 0;
}

bool CallerFile::readAll(std::vector<CallerRecord>& records) {
  records.clear();
  if (!file_) return false;
  int count = recordCount();
  records.reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    CallerRecord record;
    if (!readRecord(n, record)) return false;
    records.push_back(record);
  }
  return true;
}

int CallerFile::findCaller(const std::string& name, const std::string& aka) {
  int count = recordCount();
  for (int n = 1; n <= count; ++n) {
    CallerRecord record;
    if (!readRecord(n, record)) return 0;
    if (belongsToCaller(record, name, aka)) return n;
  }
  return 0;
}

bool readAllCallerRecords(plat::FileTable& files, const std::string& path,
                          std::vector<CallerRecord>& records) {
  CallerFile file(files, path);
  return file.openForReading() && file.readAll(records);
}

bool readCallerRecord(plat::FileTable& files, const std::string& path, int number,
                      CallerRecord& record) {
  CallerFile file(files, path);
  return file.openForReading() && file.readRecord(number, record);
}

bool appendCallerRecord(plat::FileTable& files, const std::string& path,
                        const CallerRecord& record) {
  CallerFile file(files, path);
  return file.openForAppend() && file.appendRecord(record);
}

bool rewriteCallerRecord(plat::FileTable& files, const std::string& path, int number,
                         const CallerRecord& record) {
  CallerFile file(files, path);
  return file.openForUpdate() && file.writeRecord(number, record);
}

}  // namespace ks
