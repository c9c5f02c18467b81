#include <string>
#include <vector>

#include "indexer/index_run.h"
#include "platform/files.h"
#include "platform/translation.h"

int main(int argc, char** argv) {
  plat::reportFileSizeLimitAsError();
  plat::useLanguages(plat::localeLanguages());
  std::vector<std::string> args(argv, argv + argc);
  ks::IndexRun run;
  return ks::runKsutil(args, run);
}
