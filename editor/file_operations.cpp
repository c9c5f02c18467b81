#include "editor/file_operations.h"

#include "common/caller_record.h"

namespace ks {

const FileFailure kReadFailure{" Ich kann die Datein kestal.usr nicht finden!", 255};
const FileFailure kAppendFailure{" Datei kestal.usr kann nicht angelegt werden ", 255};
const FileFailure kRewriteFailure{" Datei kestal.usr nicht gefunden ? ", 255};
const FileFailure kDeleteFailure{" User kann derzeit nicht gel\x94scht werden!", 244};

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
  return std::fflush(target) == 0;
}

}  // namespace

bool deleteRecord(plat::FileTable& files, const std::string& path, const std::string& tempPath,
                  int number) {
  if (number < 1) return false;
  FILE* temp = files.open(tempPath, "ab");
  if (!temp) return false;
  files.close(temp);
  CallerFile source(files, path);
  if (!source.openForUpdate()) return false;
  temp = files.open(tempPath, "w+b");
  if (!temp) return false;
  bool copied = copyOthers(source, temp, number);
  files.close(temp);
  // The rename replaces the file in one step; until then the lock keeps writers out, and
  // an opener that locked the old file finds that it is no longer the one at the path.
  bool replaced = copied && files.rename(tempPath, path);
  if (!replaced) files.remove(tempPath);
  source.close();
  return replaced;
}

}  // namespace ks
