// ProBoard's FILECFG.PRO through the whole PB2KST2 run.
#include "convert/proboard.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kfuzz::writeFile("FILECFG.PRO", kfuzz::text(data, size));
  ks::ConverterRun run(kfuzz::quiet(), false);
  ks::runPb2kst2({"PB2KST2", "areas.txt", "."}, run);
  return 0;
}
