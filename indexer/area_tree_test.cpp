#include "indexer/area_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::TempDir;
using kstest::writeFile;

// Links in an area and beside it: only those whose target lies in the area's tree are in it.
TEST(AreaTree, ALinkIsInTheAreaOnlyWhenItsTargetIs) {
  TempDir dir;
  for (const char* d : {"area", "area/sub", "area2", "outside"}) mkdir((dir / d).c_str(), 0755);
  for (const char* f : {"area/file.zip", "area/sub/deep.zip", "area2/beside.zip",
                        "outside/secret.txt"})
    writeFile(dir / f, "x");
  struct Case {
    const char* link;
    std::string target;
    bool inside;
  } cases[] = {
      {"area/same.zip", "file.zip", true},
      {"area/down.zip", "sub/deep.zip", true},
      {"area/sub/up.zip", "../file.zip", true},
      {"area/absolute.zip", dir / "area/sub/deep.zip", true},
      {"area/chain.zip", "same.zip", true},
      {"area/out.txt", "../outside/secret.txt", false},
      {"area/sub/out.txt", "../../outside/secret.txt", false},
      {"area/absolute-out.txt", dir / "outside/secret.txt", false},
      {"area/beside.zip", "../area2/beside.zip", false},  // a directory that starts alike
      {"area/chain-out.txt", "out.txt", false},
      {"area/dangling.zip", "nothing.zip", false},
  };
  for (const Case& c : cases) ASSERT_EQ(symlink(c.target.c_str(), (dir / c.link).c_str()), 0);
  AreaTree tree(dir / "area/");
  for (const Case& c : cases) EXPECT_EQ(tree.holds(dir / c.link), c.inside) << c.link;
  EXPECT_TRUE(tree.holds(dir / "area/file.zip"));
  EXPECT_TRUE(tree.holds(dir / "area/sub/deep.zip"));

  // The area's directory reached through a link: its tree is where the link points.
  ASSERT_EQ(symlink("area", (dir / "linked-area").c_str()), 0);
  EXPECT_TRUE(AreaTree(dir / "linked-area").holds(dir / "linked-area/down.zip"));
  EXPECT_FALSE(AreaTree(dir / "linked-area").holds(dir / "linked-area/out.txt"));
}

TEST(AreaTree, ANameWithABackslashIsNoIndexPathPart) {
  for (const char* name : {"x\\..\\..\\outside", "a\\b.zip", "\\", "trailing\\"})
    EXPECT_FALSE(fitsIndexPath(name)) << name;
  for (const char* name : {"a.zip", "..x", "name with blanks", "C:", "\xC3\x84pfel.zip"})
    EXPECT_TRUE(fitsIndexPath(name)) << name;
}

}  // namespace
}  // namespace ks
