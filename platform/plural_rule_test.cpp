#include "platform/plural_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

std::string header(const std::string& forms) {
  return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + forms + "\n";
}

// The forms the rule picks for the counts 0 to 5, 11, 21, 101 and 111.
std::vector<unsigned long> picks(const PluralRule& rule) {
  std::vector<unsigned long> result;
  for (unsigned long n : {0ul, 1ul, 2ul, 3ul, 4ul, 5ul, 11ul, 21ul, 101ul, 111ul})
    result.push_back(rule.index(n));
  return result;
}

TEST(PluralRule, PicksTheFormsOfTheLanguages) {
  struct Case {
    const char* forms;
    unsigned long count;
    std::vector<unsigned long> picks;
  } cases[] = {
      {"nplurals=2; plural=(n != 1);", 2, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"nplurals=2; plural=n != 1;", 2, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"nplurals=2; plural=(n > 1);", 2, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"nplurals=1; plural=0;", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
       "(n%100<10 || n%100>=20) ? 1 : 2);",
       3,
       {2, 0, 1, 1, 1, 2, 2, 0, 0, 2}},
      {"nplurals=3; plural=n==1 ? 0 : !(n%2) ? 1 : 2;", 3, {1, 0, 1, 2, 1, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forms);
    auto rule = PluralRule::fromHeader(header(c.forms));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->forms(), c.count);
    EXPECT_EQ(picks(*rule), c.picks);
  }
}

TEST(PluralRule, WithoutARuleOneIsSingular) {
  PluralRule rule;
  EXPECT_EQ(rule.forms(), 2u);
  EXPECT_EQ(picks(rule), (std::vector<unsigned long>{1, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_FALSE(PluralRule::fromHeader("Content-Type: text/plain; charset=UTF-8\n"));
}

TEST(PluralRule, WhatIsNoRuleIsRefused) {
  for (const std::string& forms : std::vector<std::string>{
           "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n = 1;", "nplurals=2; plural=x;",
           "nplurals=2; plural=n !=;", "nplurals=0; plural=0;", "nplurals=two; plural=0;",
           "nplurals=2; plural=n ? 1;", "nplurals=2;", "plural=(n != 1);",
           "nplurals=2; plural=(n != 1)",
           "nplurals=2; plural=" + std::string(100, '(') + "n" + std::string(100, ')') + ";",
           "nplurals=2; plural=" + std::string(300, ' ') + "0;"}) {
    SCOPED_TRACE(forms);
    EXPECT_FALSE(PluralRule::fromHeader(header(forms)));
  }
}

TEST(PluralRule, ADivisionByZeroGivesZero) {
  auto rule = PluralRule::fromHeader(header("nplurals=2; plural=n/0 + n%0;"));
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->index(7), 0u);
}

}  // namespace
}  // namespace plat
