#include "platform/console.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Console, WritesBytesUnchangedOutsideUtf8) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  Console raw(out, false);
  raw.print("%s %d", "\x81", 5);
  Console utf8(out, true);
  utf8.write("\x81");
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, size), "\x81 5\xC3\xBC");
  free(buffer);
}

TEST(Console, PlainConsoleLeavesEscapeSequencesOut) {
  struct Case {
    std::string text, plain;
  } cases[] = {
      {"\033[2J\033[44m Kestal\033[40m\n", " Kestal\n"},
      {"\033[1m7 - Area\033[K\033[0m\r", "7 - Area\r"},
      {"\033[24;1Hx\033[0;37;40m", "x"},
      {"\033x\x84\033[", "\x84"},    // ESC and one byte; a sequence cut off at the end
      {"\033[\x84rest", "\x84rest"},  // no final byte: the text after it stays
      {"kein Escape", "kein Escape"},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutEscapeSequences(c.text), c.plain) << c.text;

  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  Console plain(out, true, true);
  plain.write("\033[2J\033[44mPr\x81" "fe\033[40m");
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, size), "Pr\xC3\xBC" "fe");
  free(buffer);
}

}  // namespace
}  // namespace plat
