// The packet password file.
#include "fuzz/fuzz_input.h"
#include "server/packet_password.h"
#include "server/server_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kfuzz::writeFile("pw.txt", kfuzz::text(data, size));
  ks::ServerRun run(kfuzz::quiet(), false);
  run.cfg.passwordFile = "pw.txt";
  for (const char* address : {"2:246/13", "2:246/13.5", "2:246/13.0", ""})
    ks::lookupPacketPassword(run.io(), run.cfg.passwordFile, run.session.password, address);
  return 0;
}
