// Console output. Text inside the programs is code page 850; it is converted to UTF-8
// on the way out when the locale's character set is UTF-8, and written unchanged otherwise.
#pragma once
#include <cstdio>
#include <string>

#include "platform/code_page.h"

namespace plat {

bool localeIsUtf8();

class Console {
 public:
  explicit Console(FILE* out = stdout);
  Console(FILE* out, bool utf8) : out_(out), utf8_(utf8) {}

  void write(const std::string& text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush();
  bool utf8() const { return utf8_; }

 private:
  FILE* out_;
  bool utf8_;
};

}  // namespace plat
