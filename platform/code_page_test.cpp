#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace plat {
namespace {

// Only ASCII letters and the umlauts change case; ß, accented letters and signs stay.
TEST(Cp850, CaseOfLettersAndUmlauts) {
  EXPECT_EQ(upperCopy("gr\x81\xE1" "e \x84\x94 Stra\xE1" "e \x82\x87\x85 1-z{"),
            "GR\x9A\xE1" "E \x8E\x99 STRA\xE1" "E \x82\x87\x85 1-Z{");
  std::string lower;
  for (char c : std::string("\x8E\x99\x9A" "ABC\xE1\x90")) lower += static_cast<char>(lowerChar(c));
  EXPECT_EQ(lower, "\x84\x94\x81" "abc\xE1\x90");
  EXPECT_EQ(upperChar(0x81), 0x9A);
  EXPECT_EQ(upperChar(0x9A), 0x9A);
}

TEST(Cp850, ConvertsUmlautsBoxesAndKeepsAsciiAndControls) {
  EXPECT_EQ(cp850ToUtf8("Pr\x81" "fe"), "Pr\xC3\xBC" "fe");
  EXPECT_EQ(cp850ToUtf8("\x84\x94\x81\x8E\x99\x9A\xE1"),
            "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F");
  EXPECT_EQ(cp850ToUtf8("\xC4\xC9\xBB\xB3"), "\xE2\x94\x80\xE2\x95\x94\xE2\x95\x97\xE2\x94\x82");
  EXPECT_EQ(cp850ToUtf8("\033[2J\a\n"), "\033[2J\a\n");
  EXPECT_EQ(cp850ToUtf8("\xEF\xFF"), "\xC2\xB4\xC2\xA0");
}

TEST(Cp850, UnicodeCharactersFindTheirByte) {
  EXPECT_EQ(unicodeToCp850(0xFC), 0x81);   // ü
  EXPECT_EQ(unicodeToCp850(0xDF), 0xE1);   // ß
  EXPECT_EQ(unicodeToCp850('A'), 'A');
  EXPECT_EQ(unicodeToCp850(0x20AC), 0);    // the euro sign is not in the code page
}

TEST(Cp850, Utf8TextBecomesCodePageText) {
  const std::string all = "Pr\x81" "fe \x84\x94\x81\x8E\x99\x9A\xE1 \xC4\xC9\xBB\xB3 \xEF\xFF";
  EXPECT_EQ(utf8ToCp850(cp850ToUtf8(all)), all);
  struct Case {
    const char* utf8;
    const char* cp850;
  } cases[] = {
      {"\xE2\x82\xAC 5", "? 5"},          // a character the code page lacks
      {"a\xC3", "a?"},                   // a sequence cut at the end
      {"\xC3(x", "?(x"},                 // a sequence broken inside
      {"\xFF\x80z", "??z"},               // bytes no sequence begins with
      {"\xF0\x9F\x98\x80!", "?!"},        // four bytes, outside the code page
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp850(c.utf8), c.cp850) << c.utf8;
}

// Names and descriptions from disk or lists reach a report in code page 850: UTF-8 is
// converted, anything else is code page 850 already and stays byte for byte.
TEST(Cp850, TextFromDiskOrListsBecomesCodePageText) {
  struct Case {
    const char* text;
    const char* cp850;
  } cases[] = {
      {"\xC3\x9C" "bersicht.txt", "\x9A" "bersicht.txt"},    // UTF-8 Übersicht.txt
      {"\x9A" "bersicht.txt", "\x9A" "bersicht.txt"},          // code page 850 already
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5", "Gr\x81\xE1" "e ? 5"},  // no euro sign there
      {"caf\xC3\xA9 \x82", "caf\xC3\xA9 \x82"},            // not UTF-8 as a whole
      {"readme.txt", "readme.txt"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(toCp850(c.text), c.cp850) << c.text;
}

// UTF-8 names: a letter and its other case fold alike, two different letters never.
TEST(FileNameFold, Utf8LettersKeepTheirIdentity) {
  struct Case {
    const char* a;
    const char* b;
    bool alike;
  } cases[] = {
      {"\xC3\x84pfel.zip", "\xC3\xA4PFEL.ZIP", true},    // Ä ä
      {"\xC3\x84pfel.zip", "\xC3\x8Epfel.zip", false},   // Ä Î
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82\xC3\x93" "D\xC5\xB9", true},  // Łódź łÓDŹ
      {"\xC5\x81.txt", "\xC5\x9A.txt", false},           // Ł Ś
      {"\xC3\x94.txt", "\xC3\x99.txt", false},           // Ô Ù
      {"\xC3\xBF", "\xC5\xB8", true},                    // ÿ Ÿ
      {"\xC4\xB1", "I", false},                          // dotless i stays apart from I
      {"\xC3\x9F", "SS", false},                         // ß has no one-letter partner
      {"\x84pfel", "\x8EPFEL", true},                     // code page 850: ä Ä
  };
  for (const Case& c : cases)
    EXPECT_EQ(foldFileName(c.a) == foldFileName(c.b), c.alike) << c.a << " " << c.b;
}

TEST(FileNameFold, NoTwoCodePointsFoldIntoOneExceptCasePartners) {
  std::map<std::string, std::vector<unsigned>> folded;
  for (unsigned code = 0x80; code < 0x800; ++code) {
    std::string letter = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    std::string fold = foldFileName(letter);
    ASSERT_EQ(fold.size(), 2u);
    ASSERT_GE(static_cast<unsigned char>(fold[0]), 0xC2);  // never folds into ASCII
    folded[fold].push_back(code);
  }
  size_t pairs = 0;
  for (const auto& group : folded) {
    ASSERT_LE(group.second.size(), 2u) << group.first;
    if (group.second.size() == 2) {  // the upper case itself and its lower case
      EXPECT_EQ(foldFileName(group.first), group.first);
      ++pairs;
    }
  }
  EXPECT_EQ(pairs, 92u);  // 31 in Latin-1, 61 in Latin Extended-A
}

// A name that is not UTF-8 is code page 850: it folds as its UTF-8 form does, so that a
// name typed in either form finds the other.
TEST(FileNameFold, NamesThatAreNotUtf8FoldAsTheirUtf8Form) {
  struct Case {
    const char* cp850;
    const char* utf8;
  } cases[] = {
      {"\x9A" "bersicht.txt", "\xC3\x9C" "bersicht.txt"},  // Übersicht.txt
      {"\x81" "BERSICHT.TXT", "\xC3\x9C" "bersicht.txt"},  // üBERSICHT.TXT
      {"gr\x81" "n.zip", "GR\xC3\x9C" "N.ZIP"},
      {"\x82t\x82.txt", "\xC3\x89T\xC3\xA9.TXT"},        // été ÉTé
  };
  for (const Case& c : cases) EXPECT_EQ(foldFileName(c.cp850), foldFileName(c.utf8)) << c.cp850;
  EXPECT_EQ(foldFileName("gr\x81" "n.zip"), "GR\xC3\x9C" "N.ZIP");
  EXPECT_EQ(foldFileName("readme.txt"), "README.TXT");
  EXPECT_EQ(foldFileName("\xC3(a"), "\xE2\x94\x9C(A");  // a broken sequence: code page 850
  EXPECT_NE(foldFileName("\x81" "ber.txt"), foldFileName("\x94" "ber.txt"));  // ü ö
  EXPECT_FALSE(isUtf8Beyond7Bit("readme"));
  EXPECT_FALSE(isUtf8Beyond7Bit("\xC0\x80"));  // an overlong form
  EXPECT_TRUE(isUtf8Beyond7Bit("caf\xC3\xA9"));
}

}  // namespace
}  // namespace plat
