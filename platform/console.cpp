#include "platform/console.h"

#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/terminal_output.h"

namespace plat {

bool localeIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

std::string withoutEscapeSequences(const std::string& text) {
  const char kEscape = '\033';
  std::string plain;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != kEscape) {
      plain += text[i++];
      continue;
    }
    ++i;
    auto byteAt = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    if (i < text.size() && text[i] == '[') {
      ++i;
      while (i < text.size() && byteAt(i) >= 0x20 && byteAt(i) <= 0x3F) ++i;  // parameters
      if (i < text.size() && byteAt(i) >= 0x40 && byteAt(i) <= 0x7E) ++i;  // final byte
    } else if (i < text.size() && byteAt(i) >= 0x40 && byteAt(i) <= 0x7E) {
      ++i;
    }
  }
  return plain;
}

Console::Console(FILE* out)
    : out_(out), utf8_(localeIsUtf8()), plain_(!escapeSequencesWanted(out)) {}

void Console::write(const std::string& text) {
  if (!out_) return;
  std::string shown = plain_ ? withoutEscapeSequences(text) : text;
  if (utf8_) shown = cp850ToUtf8(shown);
  std::fwrite(shown.data(), 1, shown.size(), out_);
}

void Console::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    write(std::string(buffer.data(), static_cast<size_t>(n)));
  }
  va_end(args);
}

void Console::flush() {
  if (out_) std::fflush(out_);
}

}  // namespace plat
