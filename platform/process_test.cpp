#include "platform/process.h"

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace plat {
namespace {

TEST(RunProgram, PassesArgumentsWithoutAShell) {
  kstest::TempDir dir;
  std::string target = dir / "out";
  // A caller's text with shell syntax stays one plain argument.
  EXPECT_EQ(runProgram({"touch", target + "; touch $(echo x)"}), 0);
  EXPECT_TRUE(kstest::fileExists(target + "; touch $(echo x)"));
  EXPECT_EQ(runProgram({"sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(runProgram({"/nonexistent/program"}), -1);
  EXPECT_EQ(runProgram({}), -1);
}

TEST(SplitCommandLine, BlanksSeparateQuotesGroup) {
  EXPECT_EQ(splitCommandLine("  prog a  \"b c\" d"),
            (std::vector<std::string>{"prog", "a", "b c", "d"}));
  EXPECT_EQ(splitCommandLine(""), std::vector<std::string>{});
}

TEST(CopyFile, CopiesByteForByte) {
  kstest::TempDir dir;
  std::string bytes("a\0b\r\n\xff", 6);
  kstest::writeFile(dir / "a", bytes);
  ASSERT_TRUE(copyFile(dir / "a", dir / "b"));
  EXPECT_EQ(kstest::readFile(dir / "b"), bytes);
  EXPECT_FALSE(copyFile(dir / "missing", dir / "c"));
}

}  // namespace
}  // namespace plat
