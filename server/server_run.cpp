#include "server/server_run.h"

namespace ks {

void ServerRun::fileError(const std::string& shownNumber, const std::string& path) {
  console.print("\nErr:%s. Ich kann die Datei %s nicht oeffnen !?!\n", shownNumber.c_str(),
                files.shown(path).c_str());
}

void ServerRun::reportFileError(FileError number, const std::string& path,
                                const std::string& logText) {
  fileError(fileErrorConsoleText(number), path);
  log.write(fileErrorLogText(number) + logText, LogClass::FileError);
}

void fatalEnd(ServerRun& run) {
  run.log.write(std::string(kVersionText) + " Fehlerhaft beendet", LogClass::FatalEnd);
  run.log.closeRequestFiles();
  int closed = run.files.closeAll();
  run.log.forgetFiles();
  run.console.print("Anzahl der geschlossenen Files = %d\n", closed);
  run.console.flush();
  throw ProgramExit{15};
}

void endProgram(ServerRun& run, int code) {
  run.files.closeAll();
  run.log.forgetFiles();
  run.console.flush();
  throw ProgramExit{code};
}

}  // namespace ks
