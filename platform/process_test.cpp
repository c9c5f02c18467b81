#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(IsProgramFile, RegularAndExecutableOnly) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "run.sh", "#!/bin/sh\n");
  kstest::writeFile(dir / "text", "");
  chmod((dir / "run.sh").c_str(), 0755);
  chmod((dir / "text").c_str(), 0644);
  EXPECT_TRUE(isProgramFile(dir / "run.sh"));
  EXPECT_FALSE(isProgramFile(dir / "text"));
  EXPECT_FALSE(isProgramFile(dir.path()));
  EXPECT_FALSE(isProgramFile(dir / "missing"));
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
