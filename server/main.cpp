#include <string>
#include <vector>

#include "server/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  ks::ServerRun run;
  return ks::runKestal(args, run);
}
