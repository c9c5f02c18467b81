// The editor's 80x25 ANSI screen: colours as PC colour pairs, cursor positions, boxes,
// the title and status lines. Texts are code page 850.
#pragma once
#include <string>

#include "platform/console.h"

namespace ks {

constexpr int kScreenWidth = 80;

// The escape sequence for a PC colour pair (foreground 0-15, background 0-7).
std::string colourSequence(int foreground, int background);

class EditorScreen {
 public:
  explicit EditorScreen(plat::Console& console) : console_(console) {}

  void colour(int foreground, int background);
  void clear();
  void moveTo(int row, int column);
  // Program text as it is, line feeds included.
  void text(const std::string& text);
  // Text at a position, control bytes shown as blanks.
  void textAt(int row, int column, const std::string& text);
  // Text centred on the row of an 80-column screen.
  void centred(int row, const std::string& text);
  // A single-line box from (top, left) to (bottom, right + 1) in the colour pair.
  void box(int top, int left, int bottom, int right, int foreground, int background);
  void bell();
  void flush() { console_.flush(); }

  void title();
  // One of the six status texts on row 24.
  void status(int number);

 private:
  plat::Console& console_;
};

}  // namespace ks
