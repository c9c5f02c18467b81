#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace plat
