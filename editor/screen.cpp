#include "editor/screen.h"

#include <cstdio>

#include "common/copyright.h"
#include "common/text.h"
#include "platform/translation.h"

namespace ks {

namespace {

const int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

const char* const kStatusTexts[] = {
    plat::trMark("Esc=Abbruch | F10=Speichern | Alt-X=Ende"),
    plat::trMark("Datensatz gespeichert...| Weiter mit Taste..."),
    plat::trMark("Noch keine Daten vorhanden...| Weiter mit Taste..."),
    plat::trMark("Neuanlage:   Esc=Abbruch | F10=Speichern | Alt-X=Ende"),
    plat::trMark(
        " Alt-X=Ende | Return=Edit | Ins=Neuer User | Del=User l\x94schen | Tab=SortWechsel "),
    plat::trMark("Ge\x84nderter Datensatz gespeichert...| Weiter mit Taste..."),
};

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string colourSequence(int foreground, int background) {
  int bold = 0, fg = 37;
  if (foreground >= 0 && foreground <= 7) {
    fg = 30 + kAnsiColour[foreground];
  } else if (foreground >= 8 && foreground <= 15) {
    bold = 1;
    fg = 30 + kAnsiColour[foreground - 8];
  }
  int bg = 40 + kAnsiColour[background & 7];
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "\033[%i;%i;%im", bold, fg, bg);
  return buffer;
}

void EditorScreen::colour(int foreground, int background) {
  console_.write(colourSequence(foreground, background));
}

void EditorScreen::clear() { console_.write("\033[2J"); }

void EditorScreen::moveTo(int row, int column) {
  console_.print("\033[%u;%uH", static_cast<unsigned>(row), static_cast<unsigned>(column));
  console_.flush();
}

void EditorScreen::text(const std::string& text) { console_.write(text); }

void EditorScreen::textAt(int row, int column, const std::string& text) {
  moveTo(row, column);
  // Record fields may hold control bytes (kestal.usr of an older build): never an escape
  // sequence of their own on the operator's terminal.
  std::string shown = text;
  console_.write(replaceControlBytes(shown));
}

void EditorScreen::centred(int row, const std::string& text) {
  textAt(row, (kScreenWidth - static_cast<int>(text.size())) / 2 + 1, text);
}

void EditorScreen::box(int top, int left, int bottom, int right, int foreground, int background) {
  colour(foreground, background);
  std::string line(static_cast<size_t>(right - left), '\xC4');
  std::string inner(static_cast<size_t>(right - left), ' ');
  textAt(top, left, "\xDA" + line + "\xBF");
  for (int row = top + 1; row < bottom; ++row) textAt(row, left, "\xB3" + inner + "\xB3");
  textAt(bottom, left, "\xC0" + line + "\xD9");
}

void EditorScreen::bell() { console_.write("\a"); }

void EditorScreen::title() {
  colour(7, 0);
  clear();
  colour(15, 1);
  std::string notice = std::string(kCopyrightNotice) + " ";
  std::string line = padded(" KestalEd/2 V0.01c", kScreenWidth - notice.size()) + notice;
  textAt(1, 1, line);
  flush();
}

void EditorScreen::status(int number) {
  if (number < 1 || number > 6) return;
  colour(0, 3);
  textAt(24, 1, padded(plat::tr(kStatusTexts[number - 1]), kScreenWidth));
  colour(7, 0);
  moveTo(24, 1);
}

}  // namespace ks
