// The editor's operations on kestal.usr and what it says when one fails.
#pragma once
#include <string>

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

// Removes record number from the file: every other whole record the file holds now is
// copied into the temporary file, which then replaces the file by a rename while the
// file is still locked. Returns false when the file is taken, missing or a step fails;
// the file is unchanged then.
bool deleteRecord(plat::FileTable& files, const std::string& path, const std::string& tempPath,
                  int number);

}  // namespace ks
