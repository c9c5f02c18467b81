#include "editor/field_editor.h"

#include "editor/editor_keys.h"

namespace ks {

void FieldEditor::deleteAt(int position) {
  if (position < 1 || position > width()) return;
  text_.erase(static_cast<size_t>(position - 1), 1);
  text_ += ' ';
}

FieldEnd FieldEditor::applyKey(int key) {
  bell_ = false;
  int w = width();
  if (key >= 32 && key <= 255) {
    if (numberField_ && key != ' ' && (key < '0' || key > '9')) {
      bell_ = true;
      return FieldEnd::None;
    }
    if (p_ <= w) {
      if (insert_) {
        text_.insert(static_cast<size_t>(p_ - 1), 1, ' ');
        text_.pop_back();
      }
      text_[static_cast<size_t>(p_ - 1)] = static_cast<char>(key);
      ++p_;
    }
    return FieldEnd::None;
  }
  switch (key) {
    case kKeyReturn:
    case kKeyDown: return FieldEnd::Next;
    case kKeyUp: return FieldEnd::Previous;
    case kKeyEsc: return FieldEnd::Cancel;
    case kKeyF10: return FieldEnd::Save;
    case kKeyAltX: return FieldEnd::Quit;
    case kKeyIns: insert_ = !insert_; break;
    case kKeyHome: p_ = 1; break;
    case kKeyEnd: {
      size_t lastChar = text_.find_last_not_of(' ');
      p_ = lastChar != std::string::npos && lastChar >= 1 ? static_cast<int>(lastChar) + 2 : 1;
      break;
    }
    case kKeyLeft:
      if (p_ > 1) --p_;
      break;
    case kKeyRight:
      if (p_ < w) ++p_;
      break;
    case kKeyDel: deleteAt(p_); break;
    case kKeyBackspace:
      if (p_ > 1) deleteAt(--p_);
      break;
    default: bell_ = true; break;
  }
  return FieldEnd::None;
}

FieldEnd editField(std::string& text, int row, int column, EditorScreen& screen,
                   plat::Keyboard& keyboard, bool utf8Input, bool numberField) {
  FieldEditor editor(text, numberField);
  screen.colour(15, 4);
  screen.textAt(row, column, text);
  screen.moveTo(row, column);
  FieldEnd end = FieldEnd::None;
  while (end == FieldEnd::None) {
    end = editor.applyKey(readEditorKey(keyboard, utf8Input));
    if (editor.bell()) screen.bell();
    screen.textAt(row, column, editor.text());
    screen.moveTo(row, column + editor.position() - 1);
  }
  text = editor.text();
  screen.colour(7, 1);
  screen.textAt(row, column, text);
  return end;
}

}  // namespace ks
