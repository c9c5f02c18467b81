#include "server/run_io.h"

#include "platform/translation.h"

namespace ks {

void RunIo::sayCannotOpen(const std::string& shownNumber, const std::string& shownName) const {
  console.print(plat::tr("\nErr:%s. Ich kann die Datei %s nicht oeffnen !?!\n"),
                shownNumber.c_str(), shownName.c_str());
}

void RunIo::fileError(const std::string& shownNumber, const std::string& path) const {
  sayCannotOpen(shownNumber, files.shown(path));
}

void RunIo::reportFileError(FileError number, const std::string& path,
                            const std::string& logText) const {
  report(number, files.shown(path), logText);
}

void RunIo::reportSettingError(FileError number, const char* keyword, const std::string& path,
                               const std::string& logText) const {
  report(number, path.empty() ? std::string("(KW: ") + keyword + ")" : files.shown(path),
         logText);
}

void RunIo::report(FileError number, const std::string& shownName,
                   const std::string& logText) const {
  sayCannotOpen(fileErrorConsoleText(number), shownName);
  log.write(fileErrorLogText(number) + logText, LogClass::FileError);
}

}  // namespace ks
