// The checks of a file a stage outside the area indexes sends, and the lines of a file
// that is not there.
#pragma once
#include <string>

#include "platform/files.h"

namespace ks {

struct ServerRun;

// Whether the path names a regular file that opens for reading; its size and date go
// into info.
bool readableFile(plat::FileTable& files, const std::string& path, plat::FileInfo& info);

// Console and log lines of a file that is not there; why, when given, follows in the log.
void reportMissingFile(ServerRun& run, const std::string& path, const std::string& why = "");
// The same for a path already in the form messages show.
void reportMissingShown(ServerRun& run, const std::string& shown, const std::string& why = "");

}  // namespace ks
