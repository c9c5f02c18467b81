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

}  // namespace
}  // namespace plat
