#include "indexer/description_extraction.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

struct Options {
  std::string continuation;  // without the blank the run adds
  bool filter = false;
  int descBegin = 13;
};

// The entries a list gives, as name, directory and description.
std::vector<ListEntry> entriesOf(const std::string& listText, const Options& options = {}) {
  FILE* file = std::tmpfile();
  std::fwrite(listText.data(), 1, listText.size(), file);
  std::rewind(file);
  std::vector<std::string> lines;
  readDescriptionList(file, lines);
  std::fclose(file);
  KsutilSettings settings;
  settings.continuation = options.continuation + " ";
  settings.graphicsFilter = options.filter;
  settings.descBegin = options.descBegin;
  DescriptionExtractor extractor(settings);
  std::vector<ListEntry> entries;
  extractor.formEntries(lines, [&](std::string& text) {
    ListEntry entry;
    if (extractor.extractEntry(text, entry)) entries.push_back(entry);
  });
  return entries;
}

void expectEntry(const ListEntry& entry, const std::string& name, const std::string& directory,
                 const std::string& description) {
  EXPECT_EQ(entry.name, name);
  EXPECT_EQ(entry.directory, directory);
  EXPECT_EQ(entry.description, description);
}

TEST(DescriptionExtraction, SlashSeparatesDirectoriesAndLongNamesKeepTheirCase) {
  auto e = entriesOf(
      "old/oldtool.zip Altes Werkzeug\n"
      "Sub\\Dir/x.zip   d\n"
      "/srv/files/Linux-6.1.tar.gz    Kernel\n"
      "my-long-filename-utility.zip\tTab\n");
  ASSERT_EQ(e.size(), 4u);
  expectEntry(e[0], "OLDTOOL.ZIP", "OLD\\", "Altes Werkzeug");
  EXPECT_EQ(e[0].wholeName, "oldtool.zip");
  expectEntry(e[1], "X.ZIP", "SUB\\DIR\\", "d");
  expectEntry(e[2], "LINUX-6.1.TAR", "\\SRV\\FILES\\", "Kernel");
  EXPECT_EQ(e[2].wholeName, "Linux-6.1.tar.gz");
  expectEntry(e[3], "MY-LONG-FILE", "", "Tab");  // a tab separates like a blank
  EXPECT_EQ(e[3].wholeName, "my-long-filename-utility.zip");
}

TEST(DescriptionExtraction, PlainEntriesTakeTheDescriptionFromItsColumn) {
  auto e = entriesOf(
      "FILE1.ZIP    Tool\r\n"
      "averylongname_20char rest\n"
      "short.zip   x\n"
      "tiny.zip     y\n"
      "gr\x81"
      "n.zip     z\n");
  ASSERT_EQ(e.size(), 5u);
  expectEntry(e[0], "FILE1.ZIP", "", " Tool");
  // A token of more than 12 characters is a long name: the main index keeps its first 12
  // characters, the description starts after it.
  expectEntry(e[1], "AVERYLONGNAM", "", "rest");
  EXPECT_EQ(e[1].wholeName, "averylongname_20char");
  expectEntry(e[2], "SHORT.ZIP", "", "");  // one character from column 13 is no description
  expectEntry(e[3], "TINY.ZIP", "", " y");
  expectEntry(e[4], "GR\x9AN.ZIP", "", " z");

  auto filtered = entriesOf("FILE1.ZIP    Tool\n", {"", true});
  expectEntry(filtered.at(0), "FILE1.ZIP", "", "Tool");
  auto column1 = entriesOf("A.ZIP text\n", {"", false, 1});
  expectEntry(column1.at(0), "A.ZIP", "", "A.ZIP text");
}

TEST(DescriptionExtraction, ControlBytesOfAnUploaderBecomeBlanks) {
  // A carriage return without its line feed stays inside the line; every caller who
  // requests the file gets the description.
  auto e = entriesOf(
      "EVIL.ZIP     Tool\r\x01" "FLAGS DIR\r--- Tear\033[2J\x7F \x84\r\n"
      " | more\x07text\r\n",
      {"|"});
  ASSERT_EQ(e.size(), 1u);
  expectEntry(e[0], "EVIL.ZIP", "", " Tool  FLAGS DIR --- Tear [2J  \x84 more text");
}

TEST(DescriptionExtraction, DirectoryEntriesNameTheirOwnDirectory) {
  auto e = entriesOf(
      "d:\\cd1\\sub\\name.zip    Some tool   \n"
      "D:\\CD1\\ABCDEFGHIJKLMNOP.ZIP x\n"
      "D:\\CD1\\ONLYNAME.ZIP \n"
      "D:\\CD1\\ no name\n"
      "D:\\CD1\\EMPTY.ZIP  y\n");
  ASSERT_EQ(e.size(), 3u);
  expectEntry(e[0], "NAME.ZIP", "D:\\CD1\\SUB\\", "Some tool");
  expectEntry(e[1], "ABCDEFGHIJKLM", "D:\\CD1\\", "x");
  expectEntry(e[2], "EMPTY.ZIP", "D:\\CD1\\", "y");
}

TEST(DescriptionExtraction, ContinuationLinesJoinTheirEntry) {
  auto bar = entriesOf(
      "A.ZIP        First\n"
      "|  second\n"
      "      third\n"
      "B.ZIP        Other\n",
      {"|"});
  ASSERT_EQ(bar.size(), 2u);
  expectEntry(bar[0], "A.ZIP", "", " First second third");
  expectEntry(bar[1], "B.ZIP", "", " Other");

  auto twice = entriesOf("A.ZIP        x\n| | text\n", {"|"});
  expectEntry(twice.at(0), "A.ZIP", "", " x text");

  // Without a set only indented lines continue; a bar line is an entry of its own.
  auto blankOnly = entriesOf("A.ZIP        x\n  more\n|bar         y\n");
  ASSERT_EQ(blankOnly.size(), 2u);
  expectEntry(blankOnly[0], "A.ZIP", "", " x more");
  expectEntry(blankOnly[1], "|BAR", "", " y");

  auto filtered = entriesOf("A.ZIP        x\n  \xC4\xC4 more \xC4\xC4\n", {"", true});
  expectEntry(filtered.at(0), "A.ZIP", "", "x more");
}

TEST(DescriptionExtraction, DroppedLinesAndEntries) {
  auto e = entriesOf(
      "   continued before any entry\n"
      "\n"
      "-\xEB separator line\n"
      "-- not a separator\n"
      "NODESC.ZIP\n"
      "   with a continuation it has a blank\n"
      "LONE.ZIP\n"
      "LAST.ZIP     end" +
      std::string(1, '\0') +
      "ignored\n"
      "FINAL.ZIP    fin");
  ASSERT_EQ(e.size(), 4u);
  expectEntry(e[0], "--", "", "arator");
  expectEntry(e[1], "NODESC.ZIP", "", "ith a continuation it has a blank");
  expectEntry(e[2], "LAST.ZIP", "", " end");
  expectEntry(e[3], "FINAL.ZIP", "", " fin");
}

TEST(DescriptionExtraction, EntryTextStopsAtTheLimit) {
  std::string first = "A.ZIP " + std::string(1994, 'a');  // 2000 characters
  auto dropped = entriesOf(first + "\n " + std::string(100, 'b') + "\n  c\n");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].description, std::string(1988, 'a'));

  // 2000 + 41 characters still fit: the entry reaches 2042 with the joining blank.
  auto fits = entriesOf(first + "\n " + std::string(41, 'b') + "\n c\n");
  EXPECT_EQ(fits.at(0).description.size(), 2042u - 12u);
  EXPECT_EQ(fits.at(0).description.substr(1988), " " + std::string(41, 'b'));

}

TEST(DescriptionExtraction, TheRestOfAnOverlongLineIsDropped) {
  // An uploader's description padded so that its rest would start an entry of its own.
  std::string upload = "B.ZIP        " + std::string(2026, 'x');  // 2039 bytes
  auto e = entriesOf(upload + "D:\\SECRET\\NEXT.ZIP n\r\nLAST.ZIP     z\n" + upload + "\n");
  ASSERT_EQ(e.size(), 3u);
  expectEntry(e[0], "B.ZIP", "", " " + std::string(2026, 'x'));
  expectEntry(e[1], "LAST.ZIP", "", " z");
  expectEntry(e[2], "B.ZIP", "", " " + std::string(2026, 'x'));  // exactly full
}

}  // namespace
}  // namespace ks
