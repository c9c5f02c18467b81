#include "editor/screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "editor/editor_run.h"
#include "editor/file_operations.h"
#include "editor/record_form.h"
#include "tests/in_english.h"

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

std::string drawn(const std::function<void(EditorScreen&)>& draw) {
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

using kstest::InEnglish;

// The status line as it stands on row 24, without its colours and positions.
std::string statusLine(int number) {
  return plat::withoutEscapeSequences(drawn([number](EditorScreen& s) { s.status(number); }));
}

TEST_F(InEnglish, StatusLinesAndTitle) {
  EXPECT_EQ(statusLine(5),
            " Alt-X=Quit | Return=Edit | Ins=New user | Del=Delete user | Tab=Switch order   ");
  std::string one = statusLine(1);
  EXPECT_EQ(one, "Esc=Cancel | F10=Save | Alt-X=Quit" + std::string(80 - 34, ' '));
  std::string title = drawn([](EditorScreen& s) { s.title(); });
  EXPECT_EQ(title.substr(title.size() - 80),
            " KestalEd/2 V0.01c" + std::string(46, ' ') + "(C) Kestal-Team ");
}

std::string withoutTrailingBlanks(std::string text) {
  return text.erase(text.find_last_not_of(' ') + 1);
}

// Every text that stands at a fixed place of a screen: the English one stays within the
// columns the German one has there, and keeps its width where the layout needs that
// (the list heading over its columns, the labels before their fields at column 28, the
// status lines of 80 columns, the closing box).
TEST_F(InEnglish, TextsAtFixedPlacesKeepTheirColumns) {
  const std::string longestName(35, 'N');
  struct Case {
    std::string what;
    std::function<std::string()> shown;
    int column;       // 0: centred on the row
    int first, last;  // the columns the text must stay in
    bool sameWidth;
  };
  std::vector<Case> cases = {
      {"list heading", [] { return std::string(plat::tr(kListHeading)); }, 1, 1, 80, true},
      {"count",
       [] {
         char count[32];
         std::snprintf(count, sizeof count, plat::tr("Anzahl User: %-5i"), 99999);
         return std::string(count);
       },
       3, 3, 20, false},
      {"alphabetical", [] { return std::string(plat::tr("Sort-Alpha-Ausgabe")); }, 0, 21, 59,
       false},
      {"by last request", [] { return std::string(plat::tr("Sort-LetztRequest-Ausgabe")); }, 0, 21,
       59, false},
      {"deleting", [&] { return plat::tr("L\x94sche User: ") + longestName; }, 1, 1, 80, false},
      {"deleted",
       [&] { return plat::tr("Gel\x94scht: ") + longestName + plat::tr(" | Weiter mit Taste..."); },
       1, 1, 80, false},
      {"leave box", [] { return std::string(plat::tr(kLeaveText)); }, 0, 21, 60, true},
  };
  for (const FileFailure* failure :
       {&kReadFailure, &kAppendFailure, &kRewriteFailure, &kDeleteFailure})
    cases.push_back({failure->message,
                     [failure] { return std::string(plat::tr(failure->message)); }, 0, 16, 65,
                     false});
  for (int i = 1; i <= kFormFields; ++i) {
    cases.push_back({"label " + std::to_string(i), [i] { return formLabel(i); }, kFormLabelColumn,
                     kFormLabelColumn, 80, true});
    cases.push_back({"label text " + std::to_string(i),
                     [i] { return withoutTrailingBlanks(formLabel(i)); }, kFormLabelColumn,
                     kFormLabelColumn, kFormValueColumn - 2, true});
  }
  for (int i = 1; i <= 6; ++i)
    cases.push_back({"status " + std::to_string(i), [i] { return statusLine(i); }, 1, 1, 80, true});

  for (const Case& c : cases) {
    std::string english = c.shown();
    plat::useLanguage("de");
    std::string german = c.shown();
    ASSERT_TRUE(plat::useLanguage("en"));
    for (const std::string& text : {german, english}) {
      int width = static_cast<int>(text.size());  // code page 850: one column a byte
      int start = c.column > 0 ? c.column : (kScreenWidth - width) / 2 + 1;
      EXPECT_GE(start, c.first) << c.what << ": " << text;
      EXPECT_LE(start + width - 1, c.last) << c.what << ": " << text;
    }
    if (c.sameWidth) {
      EXPECT_EQ(english.size(), german.size()) << c.what << ": " << english;
    }
  }
}

// The words of the list heading stand over the list's columns.
TEST_F(InEnglish, ListHeadingStandsOverItsColumns) {
  std::string english = plat::tr(kListHeading);
  std::string german = kListHeading;
  for (size_t i = 1; i < german.size(); ++i) {
    if (german[i] == ' ' || german[i - 1] != ' ') continue;
    EXPECT_NE(english[i], ' ') << "column " << i + 1 << ": " << english;
    EXPECT_EQ(english[i - 1], ' ') << "column " << i + 1 << ": " << english;
  }
}

}  // namespace
}  // namespace ks
