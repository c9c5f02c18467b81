// The scrolling list selector: a window of at most `rows` entries of the caller list with
// one current entry, moved by the cursor keys and by the first letter of an entry.
#pragma once
#include <string>
#include <vector>

#include "editor/screen.h"

namespace ks {

enum class SelectorResult { None, Edit, Delete, New, SwitchSort, Leave };

class ListSelector {
 public:
  // entries[0] is the empty entry; entries 1 to N are shown.
  ListSelector(const std::vector<std::string>& entries, int top, int bottom, int column, int width);

  // Applies one key; returns what the screen has to do.
  SelectorResult applyKey(int key);
  void draw(EditorScreen& screen) const;

  int first() const { return first_; }
  int current() const { return current_; }
  int visible() const { return visible_; }
  // The record number of the current entry; 0 when the list is empty.
  int chosenRecordNumber() const;

 private:
  int count() const { return static_cast<int>(entries_.size()) - 1; }
  int last() const { return first_ + visible_ - 1; }
  void showLast();
  void searchLetter(int key);

  const std::vector<std::string>& entries_;
  int top_, column_, width_;
  int visible_;
  int first_ = 1;
  int current_ = 1;
};

}  // namespace ks
