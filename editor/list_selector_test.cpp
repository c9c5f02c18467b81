#include "editor/list_selector.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "editor/editor_keys.h"

namespace ks {
namespace {

// Entries named by their number; entry i starts with letters[i - 1] when given.
std::vector<std::string> entries(int count, const std::string& letters = "") {
  std::vector<std::string> list(1);
  for (int i = 1; i <= count; ++i) {
    char buffer[32];
    char first = i <= static_cast<int>(letters.size()) ? letters[i - 1] : 'x';
    std::snprintf(buffer, sizeof buffer, "%c%-9d%010d", first, i, 100 + i);
    list.push_back(buffer);
  }
  return list;
}

std::vector<int> downsThenUps(int downs, int ups) {
  std::vector<int> keys(static_cast<size_t>(downs), kKeyDown);
  keys.insert(keys.end(), static_cast<size_t>(ups), kKeyUp);
  return keys;
}

struct Position {
  int first, current;
};

Position after(const std::vector<std::string>& list, std::vector<int> keys) {
  ListSelector selector(list, 7, 22, 2, 76);
  for (int key : keys) EXPECT_EQ(selector.applyKey(key), SelectorResult::None) << key;
  return {selector.first(), selector.current()};
}

TEST(ListSelector, CursorKeysScrollAndWrapTheWindow) {
  std::vector<std::string> twenty = entries(20);
  struct Case {
    const char* what;
    std::vector<int> keys;
    Position expected;
  } cases[] = {
      {"start", {}, {1, 1}},
      {"up on entry 1 wraps to the end", {kKeyUp}, {5, 20}},
      {"down on entry 20 wraps to the start", {kKeyEnd, kKeyDown}, {1, 1}},
      {"down past the window scrolls", std::vector<int>(16, kKeyDown), {2, 17}},
      {"up at the window top scrolls", downsThenUps(17, 16), {2, 2}},
      {"home", {kKeyEnd, kKeyHome}, {1, 1}},
      {"page down keeps the row at the end", {kKeyDown, kKeyPgDn}, {5, 6}},
      {"page down at the end goes to the last", {kKeyPgDn, kKeyPgDn}, {5, 20}},
      {"page up keeps the row at the start", {kKeyEnd, kKeyUp, kKeyPgUp}, {1, 15}},
      {"page up at the start goes to the first", {kKeyDown, kKeyDown, kKeyPgUp}, {1, 1}},
  };
  for (const Case& c : cases) {
    Position p = after(twenty, c.keys);
    EXPECT_EQ(p.first, c.expected.first) << c.what;
    EXPECT_EQ(p.current, c.expected.current) << c.what;
  }
  // Whole pages when there is room for them.
  std::vector<std::string> forty = entries(40);
  Position down = after(forty, {kKeyDown, kKeyPgDn});
  EXPECT_EQ(down.first, 17);
  EXPECT_EQ(down.current, 18);
  Position up = after(forty, {kKeyEnd, kKeyPgUp});
  EXPECT_EQ(up.first, 9);
  EXPECT_EQ(up.current, 24);
}

TEST(ListSelector, LetterJumpsToTheNextEntryStartingWithIt) {
  std::vector<std::string> list = entries(20, "aMbcdefghijklxnopqrM");
  struct Case {
    std::vector<int> keys;
    Position expected;
  } cases[] = {
      {{'m'}, {1, 2}}, {{'m', 'M'}, {5, 20}}, {{'m', 'm', 'm'}, {2, 2}}, {{'B'}, {1, 3}},
      {{'9'}, {1, 1}}, {{'p'}, {5, 17}},      {{kKeyEnd, 'c'}, {4, 4}},  {{'k', 'a'}, {1, 1}},
  };
  for (const Case& c : cases) {
    Position p = after(list, c.keys);
    EXPECT_EQ(p.first, c.expected.first) << c.keys.size() << " " << char(c.keys.back());
    EXPECT_EQ(p.current, c.expected.current) << c.keys.size() << " " << char(c.keys.back());
  }
  std::vector<std::string> single = entries(3, "xmx");
  EXPECT_EQ(after(single, {'m', 'm'}).current, 2);
}

TEST(ListSelector, ResultKeysAndTheChosenRecord) {
  std::vector<std::string> list = entries(5);
  struct Case {
    int key;
    SelectorResult result;
  } cases[] = {
      {kKeyReturn, SelectorResult::Edit}, {kKeyDel, SelectorResult::Delete},
      {kKeyIns, SelectorResult::New},     {kKeyTab, SelectorResult::SwitchSort},
      {kKeyEsc, SelectorResult::Leave},   {kKeyAltX, SelectorResult::Leave},
      {'q', SelectorResult::Leave},       {'Q', SelectorResult::Leave},
      {kKeyF10, SelectorResult::None},    {kKeyLeft, SelectorResult::None},
  };
  for (const Case& c : cases) {
    ListSelector selector(list, 7, 22, 2, 76);
    selector.applyKey(kKeyDown);
    EXPECT_EQ(selector.applyKey(c.key), c.result) << c.key;
    EXPECT_EQ(selector.chosenRecordNumber(), 102);
    EXPECT_EQ(selector.visible(), 5);
  }
  // An empty list offers no record to edit or delete.
  std::vector<std::string> empty(1);
  ListSelector none(empty, 7, 22, 2, 76);
  for (int key : std::vector<int>{kKeyReturn, kKeyDel, kKeyUp, kKeyDown, kKeyPgDn, kKeyEnd, 'a'})
    EXPECT_EQ(none.applyKey(key), SelectorResult::None) << key;
  EXPECT_EQ(none.applyKey(kKeyIns), SelectorResult::New);
  EXPECT_EQ(none.applyKey(kKeyTab), SelectorResult::SwitchSort);
  EXPECT_EQ(none.chosenRecordNumber(), 0);
}

}  // namespace
}  // namespace ks
