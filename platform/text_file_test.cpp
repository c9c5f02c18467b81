#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/temp_dir.h"

namespace plat {
namespace {

std::vector<std::string> readAll(const std::string& bytes, size_t maxChars, bool cut = false) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "t", bytes);
  FILE* file = std::fopen((dir / "t").c_str(), "rb");
  std::vector<std::string> lines;
  std::string line;
  while (cut ? readLineCut(file, line, maxChars) : readLine(file, line, maxChars))
    lines.push_back(line);
  std::fclose(file);
  return lines;
}

TEST(ReadLine, AcceptsLfAndCrLfAndALastLineWithoutEnd) {
  EXPECT_EQ(readAll("a\r\nb\nc", 100), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(readAll("a\rb\n", 100), (std::vector<std::string>{"a\rb"}));
  EXPECT_EQ(readAll("", 100), std::vector<std::string>{});
  EXPECT_EQ(readAll("\n\n", 100), (std::vector<std::string>{"", ""}));
}

TEST(ReadLine, LongLinesComeInPieces) {
  EXPECT_EQ(readAll("abcdefg\nh\n", 3), (std::vector<std::string>{"abc", "def", "g", "h"}));
}

TEST(ReadLineCut, ALongLineKeepsItsFirstPieceAndLosesTheRest) {
  struct Case {
    const char* bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"abcdefg\nh\n", {"abc", "h"}},
      {"abc\ndef\r\ng", {"abc", "def", "g"}},  // exactly full: the line end is not a line
      {"abcd\r\n\nxy", {"abc", "", "xy"}},
      {"abcdefg", {"abc"}},
      {"a\r\nbcdef\rgh\r\ni", {"a", "bcd", "i"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.bytes, 3, true), c.lines) << c.bytes;
}

std::vector<std::string> readBlocks(const std::string& bytes, size_t maxChars) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "t", bytes);
  FILE* file = std::fopen((dir / "t").c_str(), "rb");
  LineReader reader(file, maxChars);
  std::vector<std::string> lines;
  std::string line;
  while (reader.next(line)) lines.push_back(line);
  std::fclose(file);
  return lines;
}

TEST(LineReader, ReadsTheLinesOfReadLineCut) {
  using namespace std::string_literals;
  const std::string cases[] = {"abcdefg\nh\n", "abc\ndef\r\ng", "abcd\r\n\nxy", "abcdefg",
                               "a\r\nbcdef\rgh\r\ni", "", "ab\r\r\n", "abc\r", "ab\r",
                               "abc\r\r\n", "\n\n", "a\0b\n"s};
  for (const std::string& bytes : cases) EXPECT_EQ(readBlocks(bytes, 3), readAll(bytes, 3, true));
  // Lines across the reader's blocks, ends of every kind and lengths around the cut.
  const std::string ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\0"s};
  std::string many;
  unsigned seed = 7;
  for (int i = 0; i < 40000; ++i) {
    seed = seed * 1103515245 + 12345;
    many += std::string(seed % 9, static_cast<char>('a' + i % 26)) + ends[(seed >> 8) % 5];
  }
  EXPECT_EQ(readBlocks(many, 5), readAll(many, 5, true));
}

TEST(ReadLine, CanKeepTheLineFeedWhichCountsTowardsTheLength) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "t", "ab\r\nabc\nd");
  FILE* file = std::fopen((dir / "t").c_str(), "rb");
  std::vector<std::string> lines;
  std::string line;
  while (readLine(file, line, 3, true)) lines.push_back(line);
  std::fclose(file);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab\n", "abc", "\n", "d"}));
}

TEST(WriteText, TurnsLineFeedsIntoTheChosenEnd) {
  kstest::TempDir dir;
  FILE* file = std::fopen((dir / "t").c_str(), "wb");
  writeText(file, "a\nb\n", LineEnd::CrLf);
  writeText(file, "c\n", LineEnd::Lf);
  std::fclose(file);
  EXPECT_EQ(kstest::readFile(dir / "t"), "a\r\nb\r\nc\n");
}

}  // namespace
}  // namespace plat
