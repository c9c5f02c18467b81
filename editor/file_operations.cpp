#include "editor/file_operations.h"

#include "common/caller_record.h"
#include "platform/file_replacement.h"
#include "platform/translation.h"

namespace ks {

const FileFailure kReadFailure{plat::trMark(" Ich kann die Datein kestal.usr nicht finden!"), 255};
const FileFailure kAppendFailure{plat::trMark(" Datei kestal.usr kann nicht angelegt werden "),
                                 255};
const FileFailure kRewriteFailure{plat::trMark(" Datei kestal.usr nicht gefunden ? "), 255};
const FileFailure kDeleteFailure{plat::trMark(" User kann derzeit nicht gel\x94scht werden!"), 244};

namespace {

bool copyOthers(CallerFile& source, FILE* target, int skipped) {
  int count = source.recordCount();
  for (int i = 1; i <= count; ++i) {
    CallerRecord record;
    if (!source.readRecord(i, record)) return false;
    if (i == skipped) continue;
    unsigned char bytes[kCallerRecordSize];
    encodeCallerRecord(record, bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, target) != sizeof bytes) return false;
  }
  return true;
}

}  // namespace

bool sameCaller(const CallerRecord& a, const CallerRecord& b) {
  return fieldText(a.callerName) == fieldText(b.callerName) &&
         fieldText(a.callerAka) == fieldText(b.callerAka);
}

bool rewriteRecord(plat::FileTable& files, const std::string& path, int number,
                   const CallerRecord& read, const CallerRecord& record) {
  CallerFile file(files, path);
  CallerRecord there;
  return file.openForUpdate() && file.readRecord(number, there) && sameCaller(there, read) &&
         file.writeRecord(number, record) && file.close();
}

bool deleteRecord(plat::FileTable& files, const std::string& path, const std::string& tempPath,
                  int number, const CallerRecord& read) {
  CallerFile source(files, path);
  CallerRecord there;
  if (!source.openForUpdate() || !source.readRecord(number, there) || !sameCaller(there, read))
    return false;
  plat::FileReplacement temp(files);
  if (!temp.create(path, tempPath)) return false;
  // The rename replaces the file in one step; until then the lock keeps writers out, and
  // an opener that locked the old file finds that it is no longer the one at the path.
  // A failure removes the temporary file (temp's destructor).
  return copyOthers(source, temp.file(), number) && temp.finish() && temp.commit();
}

}  // namespace ks
