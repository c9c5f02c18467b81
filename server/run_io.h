// What most steps of a run reach outside through: its file table, the console and the
// activity log, and the error messages made of them.
#pragma once
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "server/activity_log.h"

namespace ks {

struct RunIo {
  plat::FileTable& files;
  plat::Console& console;
  ActivityLog& log;

  // Console "Err" message for a file that cannot be opened, the number as shown, e.g. " 8".
  void fileError(const std::string& shownNumber, const std::string& path) const;
  // The console message and the log line (the number, then logText) of a file error.
  void reportFileError(FileError number, const std::string& path,
                       const std::string& logText = std::string()) const;
  // The same for the file a keyword names; when it names none, the message names the
  // keyword: "(KW: KSHEADER)".
  void reportSettingError(FileError number, const char* keyword, const std::string& path,
                          const std::string& logText = std::string()) const;

 private:
  void sayCannotOpen(const std::string& shownNumber, const std::string& shownName) const;
  void report(FileError number, const std::string& shownName, const std::string& logText) const;
};

}  // namespace ks
