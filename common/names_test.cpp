#include "common/names.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(UniqueName, FirstCharacterComesFromTheTask) {
  struct Case {
    int task;
    char first;
  } cases[] = {{1, '0'},  {10, '9'}, {11, 'A'}, {36, 'Z'}, {37, '`'},
               {38, 'a'}, {63, 'z'}, {64, '0'}, {0, '0'},  {-5, '0'}};
  for (const Case& c : cases) {
    NameGenerator names(c.task);
    const std::string& name = names.uniqueName();
    ASSERT_EQ(name.size(), 8u);
    EXPECT_EQ(name[0], c.first) << c.task;
    for (size_t i = 1; i < 8; ++i) EXPECT_TRUE(name[i] >= '0' && name[i] <= '9') << name;
  }
}

TEST(RandomInRange, IsTheLinearCongruentialDrawOfTheSeed) {
  // state = seed * 1103515245 + 12345; r = (state >> 16) & 0x7FFF
  EXPECT_EQ(NameGenerator::drawFromSeed(0), 0);
  EXPECT_EQ(NameGenerator::drawFromSeed(1), 16838);
  NameGenerator names;
  for (int i = 0; i < 50; ++i) {
    int r = names.randomInRange(48, 57, i);
    EXPECT_GE(r, 48);
    EXPECT_LE(r, 57);
  }
}

TEST(UniqueName, KeepsTheLastNameUntilTheNextCall) {
  NameGenerator names(2);
  std::string first = names.uniqueName();
  EXPECT_EQ(names.lastName(), first);
}

}  // namespace
}  // namespace ks
