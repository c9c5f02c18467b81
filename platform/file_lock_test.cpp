#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>

#include "tests/temp_dir.h"

namespace plat {
namespace {

using kstest::TempDir;

// Whether another process could take the lock at once.
bool freeFor(const std::string& path, int how) {
  pid_t child = fork();
  if (child == 0) {
    int fd = ::open(path.c_str(), O_RDONLY);
    _exit(fd >= 0 && flock(fd, how | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLock, SharedHoldersExcludeTheWriterAndTheWriterExcludesAll) {
  TempDir dir;
  std::string path = dir / "set.lock";
  FileLock lock;
  ASSERT_TRUE(lock.acquire(path, Lock::Shared));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_TRUE(freeFor(path, LOCK_SH));
  EXPECT_FALSE(freeFor(path, LOCK_EX));
  ASSERT_TRUE(lock.acquire(path, Lock::Exclusive));
  EXPECT_FALSE(freeFor(path, LOCK_SH));
  lock.release();
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(freeFor(path, LOCK_EX));
}

TEST(FileLock, WaitsForTheHolder) {
  TempDir dir;
  std::string path = dir / "set.lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    FileLock held;
    char byte = held.acquire(path, Lock::Exclusive) ? 1 : 0;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    usleep(300 * 1000);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  auto start = std::chrono::steady_clock::now();
  FileLock lock;
  EXPECT_TRUE(lock.acquire(path, Lock::Shared));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(FileLock, ALockFileThatCannotBeMadeHoldsNothing) {
  TempDir dir;
  FileLock lock;
  EXPECT_FALSE(lock.acquire(dir / "missing/set.lock", Lock::Shared));
  EXPECT_FALSE(lock.acquire("", Lock::Exclusive));
  EXPECT_FALSE(lock.acquire(dir / "set.lock", Lock::None));
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace plat
