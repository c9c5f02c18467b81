#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace plat {
namespace {

std::vector<std::string> readAll(const std::string& bytes, size_t maxChars) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "t", bytes);
  FILE* file = std::fopen((dir / "t").c_str(), "rb");
  std::vector<std::string> lines;
  std::string line;
  while (readLine(file, line, maxChars)) lines.push_back(line);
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
