#include <string>
#include <vector>

#include "indexer/index_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  ks::IndexRun run;
  return ks::runKsutil(args, run);
}
