// Splits a file's text into its lines for process tests.
#pragma once
#include <string>
#include <vector>

namespace kstest {

// The lines of text without their line feeds; a last line without one counts too.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace kstest
