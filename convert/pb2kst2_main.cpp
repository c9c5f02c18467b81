#include <string>
#include <vector>

#include "convert/proboard.h"
#include "platform/files.h"
#include "platform/translation.h"

int main(int argc, char** argv) {
  plat::reportFileSizeLimitAsError();
  plat::useLanguages(plat::localeLanguages());
  std::vector<std::string> args(argv, argv + argc);
  ks::ConverterRun run;
  return ks::runPb2kst2(args, run);
}
