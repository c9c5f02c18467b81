#include "server/response_list.h"

#include "server/report.h"
#include "server/server_run.h"

namespace ks {

namespace {
void cannotOpen(ServerRun& run) {
  run.log.write(run.files.shown(run.session.responseList), LogClass::NoResponseList);
}
}  // namespace

void startResponseList(ServerRun& run) {
  FILE* file = run.files.open(run.session.responseList, "w");
  if (!file || !run.files.close(file)) cannotOpen(run);
}

void writeResponseList(ServerRun& run) {
  FILE* file = run.files.open(run.session.responseList, "a");
  if (!file) {
    cannotOpen(run);
    return;
  }
  run.console.print("\n");
  bool report = reportWanted(run);
  bool ok = true;
  for (const std::string& entry : run.responses.lines) {
    std::string line = entry;
    if (!line.empty() && line[0] == '@') {
      if (!report) continue;
      line = temporaryFileMark(run.cfg) + line.substr(1);
    }
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() && ok;
  }
  if (!run.files.close(file) || !ok) {
    // The mailer would send only part of the answer: the run cannot be reported as done.
    run.console.print("\n(Can't open Responselist) %s\n",
                      run.files.shown(run.session.responseList).c_str());
    cannotOpen(run);
    fatalEnd(run);
  }
}

}  // namespace ks
