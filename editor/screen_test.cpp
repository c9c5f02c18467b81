#include "editor/screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace ks {
namespace {

TEST(EditorScreen, ColourPairsBecomeAnsiSequences) {
  struct Case {
    int fg, bg;
    const char* sequence;
  } cases[] = {
      {15, 1, "\033[1;37;44m"}, {0, 3, "\033[0;30;46m"}, {14, 1, "\033[1;33;44m"},
      {7, 4, "\033[0;37;41m"},  {0, 7, "\033[0;30;47m"}, {16, 0, "\033[0;37;40m"},
      {-1, 6, "\033[0;37;43m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(colourSequence(c.fg, c.bg), c.sequence) << c.fg << "," << c.bg;
}

std::string drawn(void (*draw)(EditorScreen&)) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  plat::Console console(out, false);
  EditorScreen screen(console);
  draw(screen);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(EditorScreen, RecordTextsShowControlBytesAsBlanks) {
  // A caller name from kestal.usr that would set the terminal's title and clear it.
  EXPECT_EQ(drawn([](EditorScreen& s) { s.textAt(7, 2, " Evil\033]0;PWNED\x07\033[2J M\x81ller\r\n"); }),
            "\033[7;2H Evil ]0;PWNED  [2J M\x81ller  ");
  EXPECT_EQ(drawn([](EditorScreen& s) { s.text("\n\n"); }), "\n\n");
}

TEST(EditorScreen, BoxesStatusLinesAndCentredText) {
  EXPECT_EQ(drawn([](EditorScreen& s) { s.box(2, 3, 4, 5, 0, 3); }),
            "\033[0;30;46m\033[2;3H\xDA\xC4\xC4\xBF\033[3;3H\xB3  \xB3\033[4;3H\xC0\xC4\xC4\xD9");
  std::string status = drawn([](EditorScreen& s) { s.status(5); });
  EXPECT_EQ(status,
            "\033[0;30;46m\033[24;1H Alt-X=Ende | Return=Edit | Ins=Neuer User | Del=User "
            "l\x94schen | Tab=SortWechsel \033[0;37;40m\033[24;1H");
  std::string two = drawn([](EditorScreen& s) { s.status(2); });
  EXPECT_EQ(two.size(), 10 + 7 + 80 + 10 + 7u);
  EXPECT_EQ(drawn([](EditorScreen& s) { s.centred(11, "abcd"); }), "\033[11;39Habcd");
  std::string title = drawn([](EditorScreen& s) { s.title(); });
  EXPECT_EQ(title.substr(title.size() - 80),
            " KestalEd/2 V0.01c" + std::string(46, ' ') + "(C) Kestal-Team ");
}

}  // namespace
}  // namespace ks
