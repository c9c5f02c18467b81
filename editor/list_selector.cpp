#include "editor/list_selector.h"

#include <algorithm>

#include "editor/caller_list.h"
#include "editor/editor_keys.h"

namespace ks {

namespace {

bool isSearchKey(int key) {
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
}

int upperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

ListSelector::ListSelector(const std::vector<std::string>& entries, int top, int bottom, int column,
                           int width)
    : entries_(entries), top_(top), column_(column), width_(width) {
  visible_ = std::min(bottom - top + 1, count());
}

void ListSelector::showLast() {
  first_ = count() - visible_ + 1;
  current_ = count();
}

int ListSelector::chosenRecordNumber() const {
  if (count() < 1 || current_ < 1 || current_ > count()) return 0;
  return entryRecordNumber(entries_[static_cast<size_t>(current_)]);
}

void ListSelector::searchLetter(int key) {
  int n = count();
  for (int step = 1; step <= n; ++step) {
    int i = (current_ - 1 + step) % n + 1;
    const std::string& entry = entries_[static_cast<size_t>(i)];
    if (entry.empty() || upperAscii(static_cast<unsigned char>(entry[0])) != upperAscii(key))
      continue;
    if (i < first_ || i > last()) first_ = i > n - visible_ ? n - visible_ + 1 : i;
    current_ = i;
    return;
  }
}

SelectorResult ListSelector::applyKey(int key) {
  switch (key) {
    case kKeyIns: return SelectorResult::New;
    case kKeyTab: return SelectorResult::SwitchSort;
    case kKeyEsc:
    case kKeyAltX:
    case 'q':
    case 'Q': return SelectorResult::Leave;
    default: break;
  }
  int n = count();
  if (n < 1) return SelectorResult::None;  // nothing to move over or act on
  int v = visible_;
  switch (key) {
    case kKeyUp:
      if (current_ > first_)
        --current_;
      else if (current_ > 1)
        --first_, --current_;
      else
        showLast();
      break;
    case kKeyDown:
      if (current_ < last())
        ++current_;
      else if (current_ < n)
        ++first_, ++current_;
      else
        first_ = current_ = 1;
      break;
    case kKeyHome: first_ = current_ = 1; break;
    case kKeyEnd: showLast(); break;
    case kKeyPgUp:
      if (first_ > v) {
        first_ -= v;
        current_ -= v;
      } else if (first_ != 1) {
        current_ -= first_ - 1;
        first_ = 1;
      } else {
        current_ = 1;
      }
      break;
    case kKeyPgDn:
      if (last() <= n - v) {
        first_ += v;
        current_ += v;
      } else if (last() != n) {
        int row = current_ - first_;
        first_ = n - v + 1;
        current_ = first_ + row;
      } else {
        current_ = n;
      }
      break;
    case kKeyReturn: return SelectorResult::Edit;
    case kKeyDel: return SelectorResult::Delete;
    default:
      if (isSearchKey(key)) searchLetter(key);
      break;
  }
  return SelectorResult::None;
}

void ListSelector::draw(EditorScreen& screen) const {
  if (count() < 1) return;
  size_t w = static_cast<size_t>(width_);
  screen.colour(7, 1);
  for (int i = first_; i <= last(); ++i) {
    std::string shown = " " + entries_[static_cast<size_t>(i)].substr(0, w);
    shown.resize(w + 1, ' ');
    screen.textAt(top_ + i - first_, column_, shown);
  }
  int row = top_ + current_ - first_;
  screen.colour(7, 4);
  screen.textAt(row, column_, std::string(w + 2, ' '));
  screen.textAt(row, column_ + 1, entries_[static_cast<size_t>(current_)].substr(0, w));
  screen.moveTo(row, column_ + 1);
}

}  // namespace ks
