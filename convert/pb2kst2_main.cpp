#include <string>
#include <vector>

#include "convert/proboard.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  plat::reportFileSizeLimitAsError();
  std::vector<std::string> args(argv, argv + argc);
  ks::ConverterRun run;
  return ks::runPb2kst2(args, run);
}
