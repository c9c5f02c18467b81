#include "platform/directory_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/temp_dir.h"

namespace plat {
namespace {

using kstest::TempDir;

// Sets the modification time of path to seconds ago, or back to the given time.
void setModified(const std::string& path, const timespec& time) {
  timespec times[2] = {time, time};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
void age(const std::string& path) { setModified(path, timespec{std::time(nullptr) - 3600, 0}); }
timespec modifiedOf(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  return st.st_mtim;
}

TEST(DirectoryCache, ReadsADirectoryOnceHoweverItIsSpelled) {
  TempDir dir;
  mkdir((dir / "Sub").c_str(), 0755);
  kstest::writeFile(dir / "Sub/Files.BBS", "");
  kstest::writeFile(dir / "Sub/files.bbs", "");
  age(dir / "Sub");
  DirectoryCache cache;
  std::string found;
  for (const std::string& spelling : {dir / "Sub", dir / "Sub/", dir / "Sub/../Sub"}) {
    ASSERT_TRUE(cache.findFolded(spelling, "FILES.BBS", found));
    EXPECT_EQ(found, "Files.BBS");
    EXPECT_FALSE(cache.findFolded(spelling, "FILES.BAK", found));
  }
  EXPECT_EQ(cache.reads(), 1u);
  EXPECT_FALSE(cache.findFolded(dir / "missing", "X", found));
}

// A lookup tells a directory without the name from one that is missing, which a path
// search goes on from.
TEST(DirectoryCache, LookUpTellsAMissingDirectoryFromAMissingName) {
  TempDir dir;
  kstest::writeFile(dir / "Files.BBS", "");
  DirectoryCache cache;
  struct Case {
    std::string directory;
    const char* name;
    DirectoryCache::Folded folded;
    const char* found;
  } cases[] = {{dir.path(), "FILES.BBS", DirectoryCache::Folded::Found, "Files.BBS"},
               {dir.path(), "FILES.BAK", DirectoryCache::Folded::NotFound, ""},
               {dir / "missing", "FILES.BBS", DirectoryCache::Folded::NoDirectory, ""}};
  for (const Case& c : cases) {
    std::string found;
    EXPECT_EQ(cache.lookUp(c.directory, c.name, found), c.folded) << c.directory << c.name;
    EXPECT_EQ(found, c.found) << c.directory << c.name;
  }
}

// Entries others make or remove are seen: by the directory's new time, or, while its
// time is too recent to tell, by reading again when a name is missing.
TEST(DirectoryCache, SeesChangesMadeByOthers) {
  TempDir dir;
  kstest::writeFile(dir / "Gone.txt", "");
  age(dir.path());
  DirectoryCache cache;
  std::string found;
  ASSERT_TRUE(cache.findFolded(dir.path(), "GONE.TXT", found));
  EXPECT_FALSE(cache.findFolded(dir.path(), "LATE.TXT", found));
  ASSERT_EQ(std::remove((dir / "Gone.txt").c_str()), 0);
  kstest::writeFile(dir / "Late.Txt", "");
  EXPECT_FALSE(cache.findFolded(dir.path(), "GONE.TXT", found));
  ASSERT_TRUE(cache.findFolded(dir.path(), "late.txt", found));
  EXPECT_EQ(found, "Late.Txt");

  timespec recent = modifiedOf(dir.path());
  EXPECT_FALSE(cache.findFolded(dir.path(), "SAME.TXT", found));
  kstest::writeFile(dir / "Same.Txt", "");
  setModified(dir.path(), recent);  // changed within the same time step
  ASSERT_TRUE(cache.findFolded(dir.path(), "SAME.TXT", found));
  EXPECT_EQ(found, "Same.Txt");
}

TEST(DirectoryCache, NotedChangesKeepTheByteOrder) {
  TempDir dir;
  kstest::writeFile(dir / "aBc", "");
  DirectoryCache cache;
  std::string found;
  ASSERT_TRUE(cache.findFolded(dir.path(), "ABC", found));
  EXPECT_EQ(found, "aBc");
  kstest::writeFile(dir / "ABc", "");
  cache.added(dir / "ABc");
  ASSERT_TRUE(cache.findFolded(dir.path(), "abc", found));
  EXPECT_EQ(found, "ABc");
  ASSERT_EQ(std::remove((dir / "ABc").c_str()), 0);
  cache.removed(dir / "ABc");
  ASSERT_TRUE(cache.findFolded(dir.path(), "abc", found));
  EXPECT_EQ(found, "aBc");
  EXPECT_EQ(cache.reads(), 1u);
}

}  // namespace
}  // namespace plat
