// The editor's operations on kestal.usr and what it says when one fails.
#pragma once
#include <string>

#include "common/caller_record.h"
#include "platform/files.h"

namespace ks {

constexpr const char* kEditorTempFile = "kestaled.$$$";

struct FileFailure {
  const char* message;
  int exitCode;
};

extern const FileFailure kReadFailure;
extern const FileFailure kAppendFailure;
extern const FileFailure kRewriteFailure;
extern const FileFailure kDeleteFailure;

// Whether two records belong to the same caller as the editor sees it: name and address
// equal byte for byte.
bool sameCaller(const CallerRecord& a, const CallerRecord& b);

// Writes record over record number, provided that the record there is still the one that
// was read (sameCaller); another editor may have deleted one before it meanwhile. Returns
// false, and writes nothing, when it is not, or when the file is taken or missing or a
// step fails.
bool rewriteRecord(plat::FileTable& files, const std::string& path, int number,
                   const CallerRecord& read, const CallerRecord& record);

// Removes record number from the file, provided that it is still the record that was read
// (sameCaller): every other whole record the file holds now is copied into the temporary
// file, which then replaces the file by a rename while the file is still locked. Returns
// false when the record is another one, the file is taken or missing, or a step fails;
// the file is unchanged then and no temporary file is left.
bool deleteRecord(plat::FileTable& files, const std::string& path, const std::string& tempPath,
                  int number, const CallerRecord& read);

}  // namespace ks
