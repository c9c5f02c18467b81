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
  // A number field takes digits and blanks only: any other character would be saved as 0.
  explicit FieldEditor(std::string text, bool numberField = false)
      : text_(std::move(text)), numberField_(numberField) {}

  // Applies one key; returns how the editing ended, None while it goes on. Sets bell()
  // for a key that means nothing here, and for a character a number field refuses.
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
  bool numberField_;
};

// Edits text at (row, column) on the screen until a key ends the editing.
FieldEnd editField(std::string& text, int row, int column, EditorScreen& screen,
                   plat::Keyboard& keyboard, bool utf8Input, bool numberField = false);

}  // namespace ks
