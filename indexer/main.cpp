#include <string>
#include <vector>

#include "indexer/index_run.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  plat::reportFileSizeLimitAsError();
  std::vector<std::string> args(argv, argv + argc);
  ks::IndexRun run;
  return ks::runKsutil(args, run);
}
