// The checks of a file a stage outside the area indexes sends, and the lines of a file
// that is not there.
#pragma once
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "server/activity_log.h"

namespace ks {

// Whether the path names a regular file that opens for reading; its size and date go
// into info.
bool readableFile(plat::FileTable& files, const std::string& path, plat::FileInfo& info);

// Console and log lines of a file that is not there, its path in the form messages show;
// why, when given, follows in the log.
void reportMissingFile(plat::Console& console, ActivityLog& log, const std::string& shown,
                       const std::string& why = "");

}  // namespace ks
