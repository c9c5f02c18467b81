#include "platform/console.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Cp850, ConvertsUmlautsBoxesAndKeepsAsciiAndControls) {
  EXPECT_EQ(cp850ToUtf8("Pr\x81" "fe"), "Pr\xC3\xBC" "fe");
  EXPECT_EQ(cp850ToUtf8("\x84\x94\x81\x8E\x99\x9A\xE1"),
            "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F");
  EXPECT_EQ(cp850ToUtf8("\xC4\xC9\xBB\xB3"), "\xE2\x94\x80\xE2\x95\x94\xE2\x95\x97\xE2\x94\x82");
  EXPECT_EQ(cp850ToUtf8("\033[2J\a\n"), "\033[2J\a\n");
  EXPECT_EQ(cp850ToUtf8("\xEF\xFF"), "\xC2\xB4\xC2\xA0");
}

TEST(Cp850, UnicodeCharactersFindTheirByte) {
  EXPECT_EQ(unicodeToCp850(0xFC), 0x81);   // ü
  EXPECT_EQ(unicodeToCp850(0xDF), 0xE1);   // ß
  EXPECT_EQ(unicodeToCp850('A'), 'A');
  EXPECT_EQ(unicodeToCp850(0x20AC), 0);    // the euro sign is not in the code page
}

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

}  // namespace
}  // namespace plat
