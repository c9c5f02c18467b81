// kestal.cfg as the server reads it.
#include "fuzz/fuzz_input.h"
#include "server/config_open.h"
#include "server/program.h"
#include "server/server_run.h"

namespace {

// Keeps the files a line makes the server open for writing (logs) in the scratch
// directory: their names lose separators and drive colons.
std::string keptHere(const std::string& input) {
  std::string out;
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    size_t first = line.find_first_not_of(" \t");
    std::string head = first == std::string::npos ? "" : line.substr(first, 12);
    for (char& c : head) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (head.compare(0, 7, "LOGFILE") == 0 || head.compare(0, 12, "REQUESTFILES") == 0)
      for (char& c : line)
        if (c == '/' || c == '\\' || c == ':') c = '_';
    out += line;
    if (end < input.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kfuzz::writeFile("kestal.cfg", keptHere(kfuzz::text(data, size)));
  ks::ServerRun run(kfuzz::quiet(), false);
  run.cfg.configFileName = "kestal.cfg";
  run.cfg.task = 1;
  try {
    std::optional<std::vector<ks::ConfigLine>> lines =
        ks::readConfigFile(run.files, run.cfg.configFileName, ks::kConfigLineLength);
    if (lines) ks::openConfiguration(run, ks::parseConfiguration(*lines, run.cfg));
  } catch (const ks::ProgramExit&) {
  }
  return 0;
}
