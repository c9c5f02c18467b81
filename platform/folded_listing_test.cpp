#include "platform/folded_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/temp_dir.h"

namespace plat {
namespace {

using kstest::TempDir;
using kstest::writeFile;

TEST(FoldedListing, FindsTheNameOnDiskAndHoldsOneDirectory) {
  TempDir dir;
  mkdir((dir / "sub").c_str(), 0755);
  writeFile(dir / "linux-6.1.tar.gz", "x");
  writeFile(dir / "Readme.txt", "x");
  writeFile(dir / "README.TXT", "x");
  writeFile(dir / ".hidden", "x");
  writeFile(dir / "sub/other.zip", "x");
  FoldedListing listing;
  ASSERT_TRUE(listing.load(dir.path()));
  ASSERT_NE(listing.find("LINUX-6.1.TAR.GZ"), nullptr);
  EXPECT_EQ(*listing.find("LINUX-6.1.TAR.GZ"), "linux-6.1.tar.gz");
  EXPECT_EQ(*listing.find("readme.txt"), "README.TXT");  // first in byte order
  EXPECT_EQ(listing.find("other.zip"), nullptr);
  EXPECT_EQ(listing.regularFiles(),
            (std::vector<std::string>{"README.TXT", "Readme.txt", "linux-6.1.tar.gz"}));
  EXPECT_EQ(listing.subdirectories(), std::vector<std::string>{"sub"});
  ASSERT_TRUE(listing.load(dir / "sub"));
  EXPECT_EQ(listing.find("README.TXT"), nullptr);
  EXPECT_EQ(*listing.find("OTHER.ZIP"), "other.zip");
  EXPECT_FALSE(listing.load(dir / "missing"));
  EXPECT_EQ(listing.find("OTHER.ZIP"), nullptr);
}

}  // namespace
}  // namespace plat
