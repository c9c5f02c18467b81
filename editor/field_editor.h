// The one-line field editor: a text of fixed width, a cursor position p (1-based, up to
// width + 1) and an insert mode. Insertion drops the last character, deletion appends a
// blank, so the width never changes.
#pragma once
#include <string>

#include "editor/screen.h"
#include "platform/keyboard.h"

namespace ks {

enum class FieldEnd { None, Next, Previous, Save, Cancel, Quit };

class FieldEditor {
 public:
  explicit FieldEditor(std::string text) : text_(std::move(text)) {}

  // Applies one key; returns how the editing ended, None while it goes on. Sets bell()
  // for a key that means nothing here.
  FieldEnd applyKey(int key);

  const std::string& text() const { return text_; }
  int position() const { return p_; }
  bool bell() const { return bell_; }

 private:
  int width() const { return static_cast<int>(text_.size()); }
  void deleteAt(int position);

  std::string text_;
  int p_ = 1;
  bool insert_ = false;
  bool bell_ = false;
};

// Edits text at (row, column) on the screen until a key ends the editing.
FieldEnd editField(std::string& text, int row, int column, EditorScreen& screen,
                   plat::Keyboard& keyboard, bool utf8Input);

}  // namespace ks
