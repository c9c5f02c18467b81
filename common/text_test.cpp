#include "common/text.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(Trim, RightKeepsTabLeftRemovesAllWhiteSpace) {
  std::string right = "XYZ\t ";
  trimRight(right);
  EXPECT_EQ(right, "XYZ\t");
  std::string left = "\t XYZ";
  trimLeft(left);
  EXPECT_EQ(left, "XYZ");
  std::string blanks = "   ";
  trimBoth(blanks);
  EXPECT_EQ(blanks, "");
  std::string crlf = " A B\r\n";
  trimBoth(crlf);
  EXPECT_EQ(crlf, "A B");
}

TEST(Trim, EditorVariantRemovesTabsAndKeepsWhiteOnlyText) {
  std::string tabbed = "XYZ\t ";
  editorTrimRight(tabbed);
  EXPECT_EQ(tabbed, "XYZ");
  std::string white = " \t ";
  editorTrimRight(white);
  EXPECT_EQ(white, " \t ");
}

TEST(Find, PositionsAreOneBased) {
  EXPECT_EQ(findText("AB.EXE", "."), 3);
  EXPECT_EQ(findText("ANY", ""), 1);
  EXPECT_EQ(findText("ANY", "Q"), 0);
  EXPECT_EQ(findLastChar("X\\Y\\Z", '\\'), 4);
  EXPECT_EQ(findLastChar("XYZ", '\\'), 0);
}

TEST(Substrings, CorrectCountsAndNeverReadPastTheText) {
  struct Case {
    int start, count;
    const char* expected;
  } cases[] = {{3, 2, "CD"}, {3, 10, "CDEF"}, {3, 0, "CDEF"}, {3, -4, "CDEF"},
               {6, 1, "F"},  {7, 3, ""},      {99, 0, ""},    {1, 6, "ABCDEF"}};
  for (const Case& c : cases)
    EXPECT_EQ(midText("ABCDEF", c.start, c.count), c.expected) << c.start << "," << c.count;
  EXPECT_EQ(midTextRaw("ABCDEF", 5, 10), "EF");
  EXPECT_EQ(midTextRaw("ABCDEF", 0, 2), "");
  EXPECT_EQ(rightText("ABCDEF", 2), "EF");
  EXPECT_EQ(rightText("AB", 5), "AB");
  EXPECT_EQ(leftText("AB", 5), "AB");
  EXPECT_EQ(leftText("ABCDEF", 3), "ABC");
}

TEST(ControlBytes, BecomeBlanksAndCodePageCharactersStay) {
  std::string text("a\rb\nc\0d\x01" "e\x1B[2J\x7F\x1F\x84\x81\xE1\xFF ~", 21);
  EXPECT_EQ(replaceControlBytes(text), "a b c d e [2J  \x84\x81\xE1\xFF ~");
}

TEST(CaseConversion, OnlyAsciiLettersAndGermanUmlauts) {
  std::string word = "gr\x81\xE1" "e \x84\x94 \x82";  // grüße äö é
  EXPECT_EQ(upperCaseDe(word), "GR\x9A\xE1" "E \x8E\x99 \x82");
  std::string upper = "\x8E\x99\x9A" "ABC";
  EXPECT_EQ(lowerCaseDe(upper), "\x84\x94\x81" "abc");
}

TEST(ReadNumber, ReadsLikeTheCLibrary) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"42", 42},   {"  -7x", -7}, {"+3BINKD", 3}, {"BINKD", 0},
               {"", 0},      {"12 34", 12}, {"4294967297", 1}};
  for (const Case& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace ks
