#include "common/crc32.h"

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace ks {
namespace {

TEST(FileChecksum, IsTheStandardCrc32InUpperCaseHex) {
  kstest::TempDir dir;
  std::string pattern;
  for (size_t i = 0; i < 3 * 1024 * 1024 + 7; ++i) pattern += static_cast<char>((i * 7) % 251);
  struct Case {
    const char* name;
    std::string bytes;
    const char* crc;
  } cases[] = {
      {"abc", "abc", "352441C2"},
      {"check", "123456789", "CBF43926"},
      {"empty", "", "00000000"},
      {"blocks", pattern, "A9F7578A"},  // longer than one read block, ends inside one
  };
  for (const Case& c : cases) {
    kstest::writeFile(dir / c.name, c.bytes);
    EXPECT_EQ(fileChecksum(dir / c.name), c.crc) << c.name;
  }
}

TEST(FileChecksum, IsNoneWhenTheFileCannotBeReadToItsEnd) {
  kstest::TempDir dir;
  EXPECT_EQ(fileChecksum(dir / "missing"), std::nullopt);
  EXPECT_EQ(fileChecksum(dir.path()), std::nullopt);  // opens, but every read fails
}

TEST(NameChecksum, IsTheRegisterOfTheUpperCasedTextMadeNonNegative) {
  EXPECT_EQ(nameChecksum("abc"), 0x5C7CFCB7u);
  EXPECT_EQ(nameChecksum("ab"), 0x30694C08u);  // register 0xCF96B3F8 is negative
  EXPECT_EQ(nameChecksum(""), 1u);             // register 0xFFFFFFFF is -1
  EXPECT_EQ(nameChecksum("ABC"), nameChecksum("abc"));
  EXPECT_EQ(nameChecksum("File.Zip"), nameChecksum("FILE.ZIP"));
  EXPECT_EQ(nameChecksum("K\xB9\x07\xC6\x97"), 0x80000000u);  // has no positive counterpart
}

TEST(NameChecksum, LeavesUmlautsAlone) {
  EXPECT_EQ(nameChecksum("\x84"), 0x38D7A8B5u);  // lower-case a umlaut
  EXPECT_EQ(nameChecksum("\x8E"), 0x27FDBE55u);  // upper-case A umlaut
}

}  // namespace
}  // namespace ks
