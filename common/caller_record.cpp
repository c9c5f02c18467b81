#include "common/caller_record.h"

#include <cstring>

#include "common/text.h"
#include "platform/byte_order.h"

namespace ks {

namespace {

// Reads the fields out of the file bytes.
struct FieldReader {
  const unsigned char* bytes;
  template <size_t N>
  void raw(char (&field)[N], size_t offset) {
    std::memcpy(field, bytes + offset, N);
  }
  template <size_t N>
  void raw(unsigned char (&field)[N], size_t offset) {
    std::memcpy(field, bytes + offset, N);
  }
  void raw(unsigned char& field, size_t offset) { field = bytes[offset]; }
  void number(int16_t& value, size_t offset) {
    value = static_cast<int16_t>(plat::getLe16(bytes + offset));
  }
  void number(int32_t& value, size_t offset) {
    value = static_cast<int32_t>(plat::getLe32(bytes + offset));
  }
};

// Writes the fields into the file bytes.
struct FieldWriter {
  unsigned char* bytes;
  template <size_t N>
  void raw(char (&field)[N], size_t offset) {
    std::memcpy(bytes + offset, field, N);
  }
  template <size_t N>
  void raw(unsigned char (&field)[N], size_t offset) {
    std::memcpy(bytes + offset, field, N);
  }
  void raw(unsigned char& field, size_t offset) { bytes[offset] = field; }
  void number(int16_t& value, size_t offset) {
    plat::putLe16(bytes + offset, static_cast<uint16_t>(value));
  }
  void number(int32_t& value, size_t offset) {
    plat::putLe32(bytes + offset, static_cast<uint32_t>(value));
  }
};

// The file layout: every field with its offset, in one list for both directions.
template <typename Mover>
void eachField(CallerRecord& r, Mover mover) {
  mover.raw(r.callerName, 0);
  mover.raw(r.callerAka, 36);
  mover.raw(r.setupDate, 61);
  mover.raw(r.setupTime, 72);
  mover.raw(r.lastRequestDate, 81);
  mover.raw(r.lastRequestTime, 92);
  mover.raw(r.areaName, 101);
  mover.number(r.reportSwitch, 126);
  mover.number(r.bbsSwitch, 128);
  mover.number(r.ticSwitch, 130);
  mover.number(r.ticPathSwitch, 132);
  mover.number(r.ticLdescSwitch, 134);
  mover.number(r.ticCrcSwitch, 136);
  mover.raw(r.protectedUse, 138);
  mover.number(r.kbToday, 140);
  mover.number(r.requestsToday, 144);
  mover.number(r.kbTotal, 148);
  mover.number(r.requestsTotal, 152);
  mover.raw(r.ticPassword, 156);
  mover.raw(r.editorMark, 206);
  mover.raw(r.reserved207, 207);
}

long recordOffset(int number) { return static_cast<long>(number - 1) * kCallerRecordSize; }

}  // namespace

CallerRecord emptyCallerRecord() {
  CallerRecord record;
  std::memset(&record, 0, sizeof record);
  return record;
}

void decodeCallerRecord(const unsigned char* bytes, CallerRecord& record) {
  eachField(record, FieldReader{bytes});
}

void encodeCallerRecord(const CallerRecord& record, unsigned char* bytes) {
  CallerRecord copy = record;
  eachField(copy, FieldWriter{bytes});
}

bool usedInProtectedSession(const CallerRecord& record) {
  return std::memcmp(record.protectedUse, kProtectedUseMark, sizeof kProtectedUseMark) == 0;
}

void markProtectedUse(CallerRecord& record) {
  std::memcpy(record.protectedUse, kProtectedUseMark, sizeof kProtectedUseMark);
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

bool CallerFile::close() {
  count_ = -1;
  return files_.close(file_);
}

// The lock held while the file is open keeps other writers out: its size is read once, and
// the file's own appends are counted.
int CallerFile::recordCount() {
  if (!file_) return 0;
  if (count_ < 0) {
    if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file_);
    if (size < 0) return 0;
    count_ = static_cast<int>(size / static_cast<long>(kCallerRecordSize));
  }
  return count_;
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
  const int count = recordCount();
  if (std::fseek(file_, recordOffset(count + 1), SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, sizeof bytes, file_) != sizeof bytes || std::fflush(file_) != 0)
    return false;
  count_ = count + 1;
  return true;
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
  return file.openForAppend() && file.appendRecord(record) && file.close();
}

}  // namespace ks
