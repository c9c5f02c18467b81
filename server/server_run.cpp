#include "server/server_run.h"

#include "platform/translation.h"

namespace ks {

void fatalEnd(ServerRun& run) {
  run.log.write(formatText(plat::tr("%s Fehlerhaft beendet"), kVersionText), LogClass::FatalEnd);
  run.log.closeRequestFiles();
  int closed = run.files.closeAll();
  run.log.forgetFiles();
  run.console.print(plat::tr("Anzahl der geschlossenen Files = %d\n"), closed);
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
