#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
  EXPECT_EQ(runProgram({"/nonexistent/program"}), kNotStarted);
  EXPECT_EQ(runProgram({}), kNotStarted);
}

// A program that ran and ended with 127 is told apart from one that never started; a
// file without the execute permission does not start.
TEST(RunProgram, TellsAProgramThatDidNotStart) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "text.cmd", "@echo off\n");
  chmod((dir / "text.cmd").c_str(), 0644);
  EXPECT_EQ(runProgram({"sh", "-c", "exit 127"}), 127);
  EXPECT_EQ(runProgram({dir / "text.cmd"}), kNotStarted);
}

TEST(RunProgram, SetsTheEnvironmentForTheProgramOnly) {
  kstest::TempDir dir;
  EXPECT_EQ(runProgram({"sh", "-c", "printf %s \"$KS_MARK\" > \"$0\"", dir / "mark"},
                       {{"KS_MARK", "-"}}),
            0);
  EXPECT_EQ(kstest::readFile(dir / "mark"), "-");
  EXPECT_EQ(getenv("KS_MARK"), nullptr);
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
  // Copied from an OS/2 or DOS disk every file may carry the execute bits.
  kstest::writeFile(dir / "NOTFOUND.CMD", "/* REXX */\r\n");
  kstest::writeFile(dir / "TOOL.EXE", "MZ\x90");
  for (const char* name : {"NOTFOUND.CMD", "TOOL.EXE"}) {
    chmod((dir / name).c_str(), 0755);
    EXPECT_FALSE(isProgramFile(dir / name)) << name;
  }
  EXPECT_TRUE(isProgramFile("/bin/sh"));
}

TEST(CopyFile, CopiesByteForByte) {
  kstest::TempDir dir;
  std::string bytes("a\0b\r\n\xff", 6);
  kstest::writeFile(dir / "a", bytes);
  ASSERT_TRUE(copyFile(dir / "a", dir / "b"));
  EXPECT_EQ(kstest::readFile(dir / "b"), bytes);
  EXPECT_FALSE(copyFile(dir / "missing", dir / "c"));
}

// A link shares the file's bytes under a new name, through a symbolic link to the file;
// an existing target stays as it is.
TEST(LinkIntoPlace, LinksNeverOverAnExistingFile) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "Weekly Report.txt", "weekly");
  ASSERT_EQ(symlink((dir / "Weekly Report.txt").c_str(), (dir / "via").c_str()), 0);
  kstest::writeFile(dir / "taken.txt", "another call's file");
  struct Case {
    const char* from;
    const char* to;
    PlaceResult result;
    const char* bytes;
  } cases[] = {
      {"Weekly Report.txt", "Weekly_Report.txt", PlaceResult::Placed, "weekly"},
      {"via", "linked.txt", PlaceResult::Placed, "weekly"},
      {"Weekly Report.txt", "taken.txt", PlaceResult::Exists, "another call's file"},
      {"missing", "none.txt", PlaceResult::Failed, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linkIntoPlace(dir / c.from, dir / c.to), c.result) << c.to;
    if (c.bytes) EXPECT_EQ(kstest::readFile(dir / c.to), c.bytes) << c.to;
    else EXPECT_FALSE(kstest::fileExists(dir / c.to)) << c.to;
  }
  struct stat linked {};
  ASSERT_EQ(lstat((dir / "linked.txt").c_str(), &linked), 0);
  EXPECT_TRUE(S_ISREG(linked.st_mode));
  EXPECT_EQ(linked.st_nlink, 3u);  // the file, Weekly_Report.txt and linked.txt
}

// No hard link reaches across file systems: the file is copied instead.
TEST(LinkIntoPlace, CopiesAcrossFileSystems) {
  kstest::TempDir dir;
  char other[] = "/dev/shm/kestal-test-XXXXXX";
  struct stat shm {}, tmp {};
  if (stat("/dev/shm", &shm) != 0 || stat(dir.path().c_str(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev || !mkdtemp(other))
    GTEST_SKIP() << "no second file system in /dev/shm";
  const std::string from = std::string(other) + "/Weekly Report.txt";
  kstest::writeFile(from, "weekly");
  EXPECT_EQ(linkIntoPlace(from, dir / "Weekly_Report.txt"), PlaceResult::Placed);
  EXPECT_EQ(kstest::readFile(dir / "Weekly_Report.txt"), "weekly");
  struct stat copied {};
  ASSERT_EQ(stat((dir / "Weekly_Report.txt").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_nlink, 1u);
  std::filesystem::remove_all(other);
}

}  // namespace
}  // namespace plat
