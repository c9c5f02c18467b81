#include "indexer/file_list.h"

#include "indexer/file_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using ks::FileListForm;
using ks::ListedFile;

// Midday on 2 March 2026 in any time zone near UTC.
constexpr std::time_t kMarch2 = 1772452800;

struct EntryCase {
  const char* what;
  ListedFile file;
  FileListForm form;
  std::string expected;
};

TEST(FileList, EntriesWrapTheirDescriptionBelowTheDescriptionColumn) {
  setenv("TZ", "UTC", 1);
  tzset();
  const std::string indent(35, ' ');
  const FileListForm cp850{79, false}, utf8{79, true}, narrow{50, false};
  const EntryCase cases[] = {
      {"short name, no description", {"A.ZIP", 12, kMarch2, ""}, cp850,
       "A.ZIP                12 2026-03-02\r\n"},
      {"short name", {"readme.txt", 1234, kMarch2, "Read me first"}, cp850,
       "readme.txt         1234 2026-03-02 Read me first\r\n"},
      {"long name on a line of its own", {"a-long-name-on-disk.tar.gz", 7, kMarch2, "Sources"},
       cp850, "a-long-name-on-disk.tar.gz\r\n                      7 2026-03-02 Sources\r\n"},
      {"wrapped at a blank", {"X", 1, kMarch2, "one two three four five six seven eight"}, narrow,
       "X                     1 2026-03-02 one two three\r\n" + indent + "four five six\r\n" +
           indent + "seven eight\r\n"},
      {"a word longer than the column is cut", {"X", 1, kMarch2, "abcdefghijklmnopqrstuvwxyz"},
       narrow, "X                     1 2026-03-02 abcdefghijklmno\r\n" + indent +
                   "pqrstuvwxyz\r\n"},
      {"UTF-8 name in code page 850", {"gr\xC3\xBC\xC3\x9F" "e.txt", 5, kMarch2, "\x84hnlich"},
       cp850, "gr\x81\xE1" "e.txt             5 2026-03-02 \x84hnlich\r\n"},
      {"UTF-8 list: names kept, code page 850 converted, characters counted",
       {"gr\xC3\xBC\xC3\x9F" "e.txt", 5, kMarch2, "\x84hnlich"}, utf8,
       "gr\xC3\xBC\xC3\x9F" "e.txt             5 2026-03-02 \xC3\xA4hnlich\n"},
      {"control bytes become blanks", {"B", 2, kMarch2, "a\x1b[2Jb"}, cp850,
       "B                     2 2026-03-02 a [2Jb\r\n"},
  };
  for (const EntryCase& c : cases) EXPECT_EQ(ks::fileEntry(c.file, c.form), c.expected) << c.what;
}

TEST(FileList, HeadAreaHeaderAndTotal) {
  std::tm made{};
  made.tm_year = 126;
  made.tm_mon = 2;
  made.tm_mday = 2;
  made.tm_hour = 10;
  const FileListForm form{50, false};
  EXPECT_EQ(ks::listHead("Alle Dateien", made, form), "Alle Dateien, Stand 2026-03-02 10:00\r\n");
  EXPECT_EQ(ks::areaHeader("sample", "Beispiele", form),
            "\r\nsample: Beispiele\r\n" + std::string(50, '-') + "\r\n");
  EXPECT_EQ(ks::areaHeader("util", "", FileListForm{50, true}),
            "\nutil\n" + std::string(50, '-') + "\n");
  EXPECT_EQ(ks::totalLine(1, 7, form), "\r\nGesamt: 1 Datei, 7 Bytes\r\n");
  EXPECT_EQ(ks::totalLine(3, 12345, form), "\r\nGesamt: 3 Dateien, 12345 Bytes\r\n");
}

TEST(FileLists, ZipCopiesAreNamedAfterTheirList) {
  const std::pair<const char*, const char*> names[] = {
      {"/var/lib/kestal/index/allfiles.txt", "/var/lib/kestal/index/allfiles.zip"},
      {"C:\\INDEX\\ALLFILES.TXT", "C:\\INDEX\\ALLFILES.ZIP"},
      {"/srv/lists.d/allfiles", "/srv/lists.d/allfiles.zip"},
      {"/srv/lists/all.zip", "/srv/lists/all.zip.zip"},
  };
  for (const auto& name : names) EXPECT_EQ(ks::zipName(name.first), name.second) << name.first;
}

}  // namespace
