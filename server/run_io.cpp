#include "server/run_io.h"

#include "platform/translation.h"

namespace ks {

void RunIo::fileError(const std::string& shownNumber, const std::string& path) const {
  console.print(plat::tr("\nErr:%s. Ich kann die Datei %s nicht oeffnen !?!\n"),
                shownNumber.c_str(), files.shown(path).c_str());
}

void RunIo::reportFileError(FileError number, const std::string& path,
                            const std::string& logText) const {
  fileError(fileErrorConsoleText(number), path);
  log.write(fileErrorLogText(number) + logText, LogClass::FileError);
}

}  // namespace ks
