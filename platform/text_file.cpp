#include "platform/text_file.h"

namespace plat {

bool readLine(FILE* file, std::string& line, size_t maxChars, bool keepLineFeed) {
  line.clear();
  if (!file) return false;
  bool any = false;
  while (line.size() < maxChars) {
    int c = getc_unlocked(file);
    if (c == EOF) return any;
    any = true;
    if (c == '\n') {
      if (keepLineFeed) line += '\n';
      return true;
    }
    if (c == '\r') {
      int next = getc_unlocked(file);
      if (next == '\n') {
        if (keepLineFeed) line += '\n';
        return true;
      }
      if (next != EOF) std::ungetc(next, file);
    }
    line += static_cast<char>(c);
  }
  return true;
}

bool writeText(FILE* file, const std::string& text, LineEnd end) {
  if (!file) return false;
  if (end == LineEnd::Lf) return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return std::fwrite(out.data(), 1, out.size(), file) == out.size();
}

}  // namespace plat
