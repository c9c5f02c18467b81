#include "common/config_location.h"

#include "platform/environment.h"
#include "platform/files.h"

namespace ks {

namespace {

constexpr const char* kShortOption = "-c";
constexpr const char* kLongOption = "--config";
constexpr const char* kLongOptionWithValue = "--config=";

}  // namespace

// The option counts only when the program's own arguments follow it: alone, "-c" stays
// what it was (ksutil's CD run, or the SRIF path of a call).
CommandLine readCommandLine(const std::vector<std::string>& args, const char* variable) {
  CommandLine line;
  line.args = args;
  const std::string joined = kLongOptionWithValue;
  if (args.size() >= 3 && args[1].compare(0, joined.size(), joined) == 0) {
    line.configFile = args[1].substr(joined.size());
    line.args.erase(line.args.begin() + 1);
  } else if (args.size() >= 4 && (args[1] == kShortOption || args[1] == kLongOption)) {
    line.configFile = args[2];
    line.args.erase(line.args.begin() + 1, line.args.begin() + 3);
  } else {
    line.configFile = plat::environmentValue(variable);
  }
  return line;
}

bool asksForHelp(const std::string& argument) {
  return argument == "-h" || argument == "--help";
}

std::string anchoredHere(const std::string& path) {
  bool dosForm = path.size() >= 2 && path[1] == ':';
  if (path.empty() || path[0] == '/' || path[0] == '\\' || dosForm) return path;
  return plat::absoluteNative(path);
}

std::string enterConfigDirectory(const std::string& configFile) {
  std::string file = anchoredHere(configFile);
  size_t separator = file.find_last_of('/');
  if (separator == std::string::npos) return configFile;
  std::string directory = separator == 0 ? "/" : file.substr(0, separator);
  if (!plat::changeDirectory(directory)) return configFile;
  return file;
}

}  // namespace ks
