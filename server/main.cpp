#include <string>
#include <vector>

#include "platform/files.h"
#include "server/program.h"

int main(int argc, char** argv) {
  plat::reportFileSizeLimitAsError();
  std::vector<std::string> args(argv, argv + argc);
  ks::ServerRun run;
  return ks::runKestal(args, run);
}
