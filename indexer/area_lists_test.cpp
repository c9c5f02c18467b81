#include "indexer/area_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::TempDir;
using kstest::writeFile;

// The lists of hard-disk and CD lines, through the DRIVE lines above them, in any case,
// and under the name of a link that stands for one; a file that only shares a list's name
// is none.
TEST(AreaLists, TheListsOfEveryAreaLine) {
  TempDir dir;
  for (const char* d : {"a", "b", "c"}) mkdir((dir / d).c_str(), 0755);
  for (const char* f : {"a/files.bbs", "b/list.bbs", "c/files.bbs", "a/tool.zip"})
    writeFile(dir / f, "x");
  ASSERT_EQ(symlink("../a/files.bbs", (dir / "c/descs.bbs").c_str()), 0);
  const std::string d = dir.path();
  std::vector<ConfigLine> lines;
  for (const std::string& line : {"HD A " + d + "/a " + d + "/a/files.bbs", "DRIVE X: " + d + "/b",
                                  std::string("CD A X:\\ X:\\LIST.BBS"),
                                  "HD A " + d + "/c " + d + "/c/descs.bbs *", "HD A " + d + "/a *"})
    lines.push_back(configLine(line));
  AreaLists lists(lines);
  EXPECT_TRUE(lists.holds(dir / "a/files.bbs", "files.bbs"));
  EXPECT_TRUE(lists.holds(dir / "b/list.bbs", "list.bbs"));
  EXPECT_TRUE(lists.holds(dir / "c/descs.bbs", "descs.bbs"));
  EXPECT_FALSE(lists.holds(dir / "c/files.bbs", "files.bbs"));
  EXPECT_FALSE(lists.holds(dir / "a/tool.zip", "tool.zip"));
}

}  // namespace
}  // namespace ks
