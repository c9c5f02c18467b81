#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/linked_file.h"
#include "tests/temp_dir.h"

namespace plat {
namespace {

using kstest::readFile;
using kstest::TempDir;
using kstest::writeFile;

TEST(FileReplacement, TheOldFileStaysUntilTheNewOneIsComplete) {
  TempDir dir;
  FileTable files;
  files.drives.set('K', dir.path());
  writeFile(dir / "list.txt", "old");
  writeFile(dir / "LIST.TXT.tmp", "someone else's");
  {
    FileReplacement replacement(files);
    FILE* file = replacement.create("K:\\LIST.TXT");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fputs("new", file), 1);
    EXPECT_TRUE(kstest::fileExists(dir / "LIST.TXT.tmp1"));  // the taken name is left alone
    ASSERT_TRUE(replacement.finish());
    EXPECT_EQ(readFile(dir / "list.txt"), "old");
    ASSERT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(dir / "list.txt"), "new");  // the name as it stood on the disk
  EXPECT_FALSE(kstest::fileExists(dir / "LIST.TXT.tmp1"));
  EXPECT_EQ(readFile(dir / "LIST.TXT.tmp"), "someone else's");
  EXPECT_EQ(files.openCount(), 0u);

  {
    FileReplacement dropped(files);
    ASSERT_NE(dropped.create("K:\\LIST.TXT"), nullptr);
    std::fputs("half", dropped.file());
  }
  EXPECT_EQ(readFile(dir / "list.txt"), "new");
  EXPECT_FALSE(kstest::fileExists(dir / "LIST.TXT.tmp1"));
  EXPECT_EQ(files.openCount(), 0u);

  FileReplacement nowhere(files);
  ASSERT_TRUE(files.makeDirectory("K:\\SUB"));
  for (const char* target : {"K:\\MISSING\\LIST.TXT", "", "K:\\", "K:\\SUB\\", "K:\\SUB", "K:"})
    EXPECT_EQ(nowhere.create(target), nullptr) << target;
  EXPECT_FALSE(kstest::fileExists(".tmp"));
  EXPECT_FALSE(nowhere.finish());
  EXPECT_FALSE(nowhere.commit());
}

TEST(FileReplacement, AWriteThatDoesNotFitIsAFailure) {
  TempDir dir;
  writeFile(dir / "big", "old");
  pid_t child = fork();
  if (child == 0) {
    reportFileSizeLimitAsError();
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    FileTable files;
    FileReplacement replacement(files);
    FILE* file = replacement.create(dir / "big");
    if (!file) _exit(2);
    std::string block(5000, 'x');
    std::fwrite(block.data(), 1, block.size(), file);
    bool finished = replacement.finish();
    bool committed = replacement.commit();
    replacement.discard();
    _exit(finished || committed ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(dir / "big"), "old");
  EXPECT_FALSE(kstest::fileExists(dir / "big.tmp"));
}

struct stat statOf(const std::string& path, bool follow = true) {
  struct stat st {};
  (follow ? ::stat : ::lstat)(path.c_str(), &st);
  return st;
}

TEST(FileReplacement, ALinkStaysAndTheFileItNamesKeepsModeAndOwner) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  kstest::makeLinkedFile(dir / "real/list.txt", "old", dir / "LIST.TXT", "real/list.txt");
  ASSERT_EQ(symlink("real/gone.txt", (dir / "GONE.TXT").c_str()), 0);  // names no file yet
  FileTable files;
  files.drives.set('K', dir.path());
  for (const char* target : {"K:\\LIST.TXT", "K:\\GONE.TXT"}) {
    FileReplacement replacement(files);
    FILE* file = replacement.create(target);
    ASSERT_NE(file, nullptr) << target;
    EXPECT_EQ(std::fputs("new", file), 1);
    ASSERT_TRUE(replacement.finish());
    ASSERT_TRUE(replacement.commit());
  }
  kstest::expectLinkModeAndOwnerKept(dir / "LIST.TXT", dir / "real/list.txt");
  EXPECT_TRUE(S_ISLNK(statOf(dir / "GONE.TXT", false).st_mode));
  EXPECT_EQ(readFile(dir / "real/list.txt"), "new");
  EXPECT_EQ(readFile(dir / "real/gone.txt"), "new");
  EXPECT_EQ(kstest::filesIn(dir / "real"), (std::set<std::string>{"gone.txt", "list.txt"}));
  EXPECT_EQ(kstest::filesIn(dir.path()), (std::set<std::string>{"GONE.TXT", "LIST.TXT", "real"}));
}

TEST(FileReplacement, WhatIsNoRegularFileIsNeverReplaced) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("pipe", (dir / "link").c_str()), 0);
  FileTable files;
  for (const char* name : {"pipe", "link"}) {
    FileReplacement replacement(files);
    EXPECT_EQ(replacement.create(dir / name), nullptr) << name;
    EXPECT_FALSE(replacement.finish());
    EXPECT_FALSE(replacement.commit());
  }
  EXPECT_TRUE(S_ISFIFO(statOf(dir / "pipe").st_mode));
  EXPECT_EQ(kstest::filesIn(dir.path()), (std::set<std::string>{"link", "pipe"}));
  EXPECT_EQ(files.openCount(), 0u);
}

}  // namespace
}  // namespace plat
