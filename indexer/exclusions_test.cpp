#include "indexer/exclusions.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(Exclusions, HiddenNamesAndThoseAPatternMatches) {
  Exclusions none;
  Exclusions some;
  some.add("*.tmp");
  some.add("core");
  struct Case {
    const char* name;
    bool byNone, bySome;
  } cases[] = {
      {"tool.zip", false, false}, {".hidden", true, true},  {"upload.TMP", false, true},
      {"CORE", false, true},      {"core.zip", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(none.excludes(c.name), c.byNone) << c.name;
    EXPECT_EQ(some.excludes(c.name), c.bySome) << c.name;
  }
}

}  // namespace
}  // namespace ks
