// Concord's FAREAS.DAT through the whole CON2KST2 run.
#include "convert/concord.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kfuzz::writeFile("FAREAS.DAT", kfuzz::text(data, size));
  ks::ConverterRun run(kfuzz::quiet(), false);
  ks::runCon2kst2({"CON2KST2", "areas.txt", "."}, run);
  return 0;
}
