#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/translation.h"
#include "server/program.h"

int main(int argc, char** argv) {
  plat::reportFileSizeLimitAsError();
  plat::useLanguages(plat::localeLanguages());
  std::vector<std::string> args(argv, argv + argc);
  ks::ServerRun run;
  return ks::runKestal(args, run);
}
