#include "platform/console.h"

#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace plat {

bool localeIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

Console::Console(FILE* out) : out_(out), utf8_(localeIsUtf8()) {}

void Console::write(const std::string& text) {
  if (!out_) return;
  if (utf8_) {
    std::string converted = cp850ToUtf8(text);
    std::fwrite(converted.data(), 1, converted.size(), out_);
  } else {
    std::fwrite(text.data(), 1, text.size(), out_);
  }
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
