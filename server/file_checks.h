// The checks of a file a stage outside the area indexes sends, and the lines of a file
// that is not there.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "server/activity_log.h"
#include "server/run_io.h"

namespace ks {

// Whether the path names a regular file that opens for reading; its size and date go
// into info.
bool readableFile(plat::FileTable& files, const std::string& path, plat::FileInfo& info);

// Console and log lines of a file that is not there, its path in the form messages show;
// why, when given, follows in the log.
void reportMissingFile(plat::Console& console, ActivityLog& log, const std::string& shown,
                       const std::string& why = "");

// Whether the mailer can be given the file's absolute path; otherwise the missing lines
// with the reason, and false.
bool listableFile(const RunIo& io, int mailerKind, const std::string& path);
// Whether the file is there to be sent (readable, its size and date in info) and listable;
// otherwise the missing lines, and false.
bool sendableFile(const RunIo& io, int mailerKind, const std::string& path,
                  plat::FileInfo& info);

// Whether the file goes out for a request that wants only files last written after
// newerThan (an update request, in UNIX time); every file does for a plain request (none).
bool isNewer(const plat::FileInfo& info, std::optional<int64_t> newerThan);
// The refusal text of an update request that found no newer file.
const char* notNewerText();

}  // namespace ks
