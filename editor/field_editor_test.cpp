#include "editor/field_editor.h"

#include <gtest/gtest.h>

#include "editor/editor_keys.h"

namespace ks {
namespace {

TEST(FieldEditor, KeysEditAFieldOfFixedWidth) {
  struct Case {
    const char* what;
    const char* start;
    std::vector<int> keys;
    const char* text;
    int position;
  } cases[] = {
      {"overwrite", "abcd", {'X', 'Y'}, "XYcd", 3},
      {"typing at the end does nothing", "ab", {'1', '2', '3'}, "12", 3},
      {"insert drops the last character", "abcd", {kKeyIns, 'X'}, "Xabc", 2},
      {"insert twice is overwrite", "abcd", {kKeyIns, kKeyIns, 'X'}, "Xbcd", 2},
      {"del pulls the rest left", "abcd", {kKeyRight, kKeyDel}, "acd ", 2},
      {"backspace", "abcd", {kKeyEnd, kKeyBackspace}, "abc ", 4},
      {"backspace at the start does nothing", "abcd", {kKeyBackspace}, "abcd", 1},
      {"end after the last non-blank", "ab  ", {kKeyEnd}, "ab  ", 3},
      {"end on a blank field", "    ", {kKeyEnd}, "    ", 1},
      {"end with one character", "a   ", {kKeyEnd}, "a   ", 1},
      {"end on a full field", "abcd", {kKeyEnd}, "abcd", 5},
      {"right stops at the width", "abc", {kKeyRight, kKeyRight, kKeyRight}, "abc", 3},
      {"left stops at 1", "abc", {kKeyLeft, kKeyRight, kKeyLeft, kKeyLeft}, "abc", 1},
      {"home", "abc", {kKeyEnd, kKeyHome, 'z'}, "zbc", 2},
      {"umlaut and high characters", "ab", {0x81, 0xE1}, "\x81\xE1", 3},
  };
  for (const Case& c : cases) {
    FieldEditor editor(c.start);
    for (int key : c.keys) EXPECT_EQ(editor.applyKey(key), FieldEnd::None) << c.what;
    EXPECT_EQ(editor.text(), c.text) << c.what;
    EXPECT_EQ(editor.position(), c.position) << c.what;
  }
}

TEST(FieldEditor, EndingKeysAndTheBell) {
  struct Case {
    int key;
    FieldEnd end;
  } cases[] = {
      {kKeyReturn, FieldEnd::Next}, {kKeyDown, FieldEnd::Next},  {kKeyUp, FieldEnd::Previous},
      {kKeyF10, FieldEnd::Save},    {kKeyEsc, FieldEnd::Cancel}, {kKeyAltX, FieldEnd::Quit},
  };
  for (const Case& c : cases) {
    FieldEditor editor("abc");
    EXPECT_EQ(editor.applyKey(c.key), c.end) << c.key;
    EXPECT_FALSE(editor.bell());
  }
  for (int key : std::vector<int>{kKeyTab, kKeyPgUp, 1, 31}) {
    FieldEditor editor("abc");
    EXPECT_EQ(editor.applyKey(key), FieldEnd::None);
    EXPECT_TRUE(editor.bell()) << key;
    EXPECT_EQ(editor.text(), "abc");
  }
}

// A counter field takes digits and blanks; any other character rings the bell and leaves
// the field as it was (saved, it would have become 0).
TEST(FieldEditor, NumberFieldsRefuseOtherCharacters) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* text;
    int position;
    bool bell;
  } cases[] = {
      {"digits", {'1', '2'}, "12 ", 3, false},
      {"a blank", {kKeyDel, ' '}, "   ", 2, false},
      {"a letter", {'x'}, "7  ", 1, true},
      {"a letter between digits", {'1', 'O', '2'}, "12 ", 3, false},
      {"a sign", {'-'}, "7  ", 1, true},
      {"an umlaut", {0x81}, "7  ", 1, true},
      {"editing keys still work", {kKeyRight, kKeyBackspace}, "   ", 1, false},
  };
  for (const Case& c : cases) {
    FieldEditor editor("7  ", true);
    for (int key : c.keys) EXPECT_EQ(editor.applyKey(key), FieldEnd::None) << c.what;
    EXPECT_EQ(editor.text(), c.text) << c.what;
    EXPECT_EQ(editor.position(), c.position) << c.what;
    EXPECT_EQ(editor.bell(), c.bell) << c.what;  // after the last key
  }
  EXPECT_EQ(FieldEditor("7  ", true).applyKey(kKeyReturn), FieldEnd::Next);
}

}  // namespace
}  // namespace ks
