// Console output. Text inside the programs is code page 850; it is converted to UTF-8
// on the way out when the locale's character set is UTF-8, and written unchanged otherwise.
// The escape sequences (colours, clear screen) go only to a terminal without NO_COLOR
// (platform/terminal_output.h); elsewhere they are left out and the text stays the same:
// the output of a program that a mailer or cron starts lands in a log or a mail.
#pragma once
#include <cstdio>
#include <string>

#include "platform/code_page.h"

namespace plat {

bool localeIsUtf8();
// The text without its escape sequences (ESC [ parameters final byte, or ESC and one byte).
std::string withoutEscapeSequences(const std::string& text);

class Console {
 public:
  explicit Console(FILE* out = stdout);
  Console(FILE* out, bool utf8, bool plain = false) : out_(out), utf8_(utf8), plain_(plain) {}

  void write(const std::string& text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush();
  bool utf8() const { return utf8_; }

 private:
  FILE* out_;
  bool utf8_;
  bool plain_;  // escape sequences left out
};

}  // namespace plat
