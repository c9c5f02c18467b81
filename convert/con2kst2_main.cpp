#include <string>
#include <vector>

#include "convert/concord.h"
#include "platform/files.h"
#include "platform/translation.h"

int main(int argc, char** argv) {
  plat::reportFileSizeLimitAsError();
  plat::useLanguages(plat::localeLanguages());
  std::vector<std::string> args(argv, argv + argc);
  ks::ConverterRun run;
  return ks::runCon2kst2(args, run);
}
