#include "platform/name_pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace plat {
namespace {

// The prepared pattern answers every name as the step-by-step matcher does.
TEST(NamePattern, AgreesWithTheStepwiseMatcher) {
  std::mt19937 random(24);
  const char alphabet[] = "ab.?*";
  int matched = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string pattern, name;
    for (size_t i = random() % 9; i > 0; --i) pattern += alphabet[random() % 5];
    for (size_t i = random() % 12; i > 0; --i) name += alphabet[random() % 3];
    bool expected = stepwisePatternMatches(pattern, name.data(), name.size());
    EXPECT_EQ(NamePattern(pattern).matches(name), expected) << pattern << " " << name;
    matched += expected;
  }
  EXPECT_GT(matched, 1000);
}

TEST(NamePattern, PiecesBetweenStarsAndBothEnds) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"A*B*C", "AXBYC", true},   {"A*B*C", "ACB", false},    {"*AB*AB", "ABAB", true},
      {"*AB*AB", "ABA", false},   {"?*?", "A", false},        {"*A?A*", "XAYAX", true},
      {"A**", "A", true},         {"*", "", true},            {"", "A", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NamePattern(c.pattern).matches(c.name), c.matches) << c.pattern << " " << c.name;
  // More bytes than the bit words hold are matched step by step.
  const std::string many(150, 'A');
  EXPECT_TRUE(NamePattern(many + "*").matches(many + "B"));
  EXPECT_FALSE(NamePattern("*" + many).matches(std::string(149, 'A')));
}

// The worst case of the step-by-step matcher (name length times pattern length) costs the
// prepared pattern one step per byte of the name.
TEST(NamePattern, TimeGrowsWithTheNameOnly) {
  std::string pattern = "*" + std::string(76, 'A') + "B*";
  std::string name(210, 'A');
  NamePattern prepared(pattern);
  auto start = std::chrono::steady_clock::now();
  int found = 0;
  for (int i = 0; i < 100000; ++i) found += prepared.matches(name);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(found, 0);
  // 21 million byte steps; the step-by-step matcher takes over a billion.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 3000);
}

}  // namespace
}  // namespace plat
