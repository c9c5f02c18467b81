#include <string>
#include <vector>

#include "convert/proboard.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  ks::ConverterRun run;
  return ks::runPb2kst2(args, run);
}
