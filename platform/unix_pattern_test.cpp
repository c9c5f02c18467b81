#include "platform/unix_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

TEST(UnixPattern, ShellPatternsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.tmp", "upload.TMP", true},        {"*.tmp", "upload.tmp.zip", false},
      {"*", ".", true},                     {"*", "", true},
      {"", "a", false},                     {"a?c", "abc", true},
      {"a?c", "ac", false},                 {"?", "\xC3\xA4", true},  // one UTF-8 letter
      {"\xC3\x84*", "\xC3\xA4pfel.zip", true},                     // Ä* finds äpfel
      {"\x8E*", "\xC3\xA4pfel.zip", true},  // the same letter written in code page 850
      {"[ab]*", "Bravo", true},             {"[ab]*", "charlie", false},
      {"[!ab]*", "charlie", true},          {"[^ab]*", "alpha", false},
      {"[a-c]x", "Cx", true},               {"[a-c]x", "dx", false},
      {"[]]", "]", true},                   {"[!]]", "a", true},
      {"[a-]", "-", true},                  {"[", "[", true},
      {"a[b", "a[b", true},                 {"\\*", "*", true},
      {"\\*", "a", false},                  {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
      {"*a*b*", "xxaxxbxx", true},          {"**b", "b", true},
      {"core", "core.1", false},            {"*~", "text~", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnixPattern(c.pattern).matches(c.name), c.matches) << c.pattern << " " << c.name;
}

// Names of the longest length Linux allows against a pattern that makes a backtracking
// matcher try every split: the answer comes in one pass per star position.
TEST(UnixPattern, WorkBoundedByNameTimesPattern) {
  std::string pattern;
  for (int i = 0; i < 100; ++i) pattern += "*a";
  pattern += "*b";
  EXPECT_FALSE(UnixPattern(pattern).matches(std::string(255, 'a')));
}

}  // namespace
}  // namespace plat
