// Files a run makes for the mailer to send (TIC files, the BBS list). Parallel runs write
// into the same directory, so such a file is created exclusively under the first of its
// candidate names that is still free, and it is removed again when writing it fails.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "server/activity_log.h"

namespace ks {

constexpr int kNewFileAttempts = 100;

// Creates a new file for writing under candidate(0), or candidate(1), ... when that name
// exists already; path is set to the name tried last. nullptr when the file cannot be
// created for another reason or no candidate is free.
FILE* createNewFile(plat::FileTable& files, const std::function<std::string(int)>& candidate,
                    std::string& path);

// Writes bytes to the new file and closes it. On failure the file is removed.
bool finishNewFile(plat::FileTable& files, FILE*& file, const std::string& path,
                   const std::string& bytes);

// The log line (in the class given) and the console line of a file that could not be made,
// e.g. kind "BBS-File": "Kann das BBS-File (path) nicht erstellen!".
void reportNotCreated(plat::Console& console, ActivityLog& log, const std::string& shown,
                      const char* kind, LogClass logClass);

}  // namespace ks
