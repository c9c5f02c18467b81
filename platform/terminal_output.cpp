#include "platform/terminal_output.h"

#include <unistd.h>

#include "platform/environment.h"

namespace plat {

bool escapeSequencesWanted(bool terminal, const std::string& noColor,
                           const std::string& forceColor) {
  if (!noColor.empty()) return false;
  return terminal || forceColor == "1";
}

bool escapeSequencesWanted(FILE* out) {
  bool terminal = out != nullptr && isatty(fileno(out)) == 1;
  return escapeSequencesWanted(terminal, environmentValue("NO_COLOR"),
                               environmentValue("KESTAL_FORCE_COLOR"));
}

}  // namespace plat
