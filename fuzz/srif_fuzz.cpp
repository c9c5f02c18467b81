// The SRIF a mailer writes (its sysop name and more chosen by the caller), read into the
// session and turned into the report's addresses.
#include <climits>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "platform/code_page.h"
#include "server/program.h"
#include "server/report.h"
#include "server/server_run.h"
#include "server/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kfuzz::writeFile("call.srf", kfuzz::text(data, size));
  ks::ServerRun run(kfuzz::quiet(), false);
  ks::ServerConfig& c = run.cfg;
  c.srifPath = "call.srf";
  c.task = 1;
  c.passwordFile = "NEIN";
  c.addresses = {"2:240/5853", "21:100/2.1"};
  c.sysop = "Sysop";
  // Lists to match against; no refusal, which would write a packet.
  c.goodName = {"GOOD NAME"};
  c.goodAka = {"2:240/*", "1:1/1", "3:*"};
  c.minSpeed = INT_MIN;
  try {
    ks::startCall(run);
    ks::prepareReport(run);
  } catch (const ks::ProgramExit&) {
  }
  // The caller's texts reach the packet, the report, TIC files and the log.
  const ks::SessionInfo& s = run.session;
  for (const std::string* field : {&s.callerName, &s.callerAddress, &s.callerMailer,
                                   &s.password, &s.requestList, &s.responseList})
    if (plat::hasControlByte(*field)) std::abort();
  return 0;
}
