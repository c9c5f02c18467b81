#include "platform/open_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "tests/temp_dir.h"

namespace {

TEST(OpenDirectory, StatsEntriesByNameWithTheirKernelTimes) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "a.zip", "12345");
  mkdir((dir / "sub").c_str(), 0755);
  struct utimbuf times{1000000000, 1000000000};
  ASSERT_EQ(utime((dir / "a.zip").c_str(), &times), 0);

  plat::OpenDirectory directory;
  plat::FileInfo info;
  EXPECT_FALSE(directory.stat("a.zip", info));  // nothing held yet
  ASSERT_TRUE(directory.open(dir.path()));
  ASSERT_TRUE(directory.stat("a.zip", info));
  EXPECT_EQ(info.size, 5);
  EXPECT_EQ(info.modified, 1000000000);
  EXPECT_TRUE(info.isRegular);
  ASSERT_TRUE(directory.stat("sub", info));
  EXPECT_TRUE(info.isDirectory);
  EXPECT_FALSE(directory.stat("missing", info));
  EXPECT_FALSE(directory.open(dir / "a.zip"));  // a file is no directory
  EXPECT_FALSE(directory.isOpen());
}

}  // namespace
