#include "platform/message_catalog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace plat {
namespace {

// The catalog that gettext's msgfmt compiles from the .po text (UTF-8).
std::optional<MessageCatalog> compiled(const std::string& po) {
  kstest::TempDir dir;
  kstest::writeFile(dir / "x.po", po);
  auto result = kstest::runCommand("msgfmt -o '" + (dir / "x.mo") + "' '" + (dir / "x.po") + "' 2>&1");
  EXPECT_EQ(result.code, 0) << result.out;
  return MessageCatalog::load(dir / "x.mo");
}

const char* kHeader =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

TEST(MessageCatalog, TranslatesCodePageTextsThroughUtf8) {
  auto catalog = compiled(std::string(kHeader) +
                          "msgid \"Prüfe Zeile %d\"\nmsgstr \"Checking line %d\"\n\n"
                          "msgid \"Fehlt\"\nmsgstr \"Größe\"\n\n"
                          "msgid \"Sende\"\nmsgstr \"\"\n");
  ASSERT_TRUE(catalog);
  EXPECT_STREQ(catalog->find("Pr\x81" "fe Zeile %d"), "Checking line %d");
  EXPECT_STREQ(catalog->find("Fehlt"), "Gr\x94\xE1" "e");  // the translation in code page 850
  EXPECT_EQ(catalog->find("Sende"), nullptr);              // untranslated: the text stays
  EXPECT_EQ(catalog->find("Unbekannt"), nullptr);
}

TEST(MessageCatalog, ATranslationWithOtherConversionsIsNotUsed) {
  auto catalog = compiled(std::string(kHeader) +
                          "msgid \"%-12s fehlt\"\nmsgstr \"%-12s missing\"\n\n"
                          "msgid \"Datei %s\"\nmsgstr \"File\"\n\n"
                          "msgid \"%d Fehler\"\nmsgstr \"%s errors\"\n\n"
                          "msgid \"Frec %s\"\nmsgstr \"Req %s %\"\n\n"
                          "msgid \"Sende %s\"\nmsgstr \"Sent %s %-\"\n\n"
                          "msgid \"100%%\"\nmsgstr \"100 %%\"\n");
  ASSERT_TRUE(catalog);
  EXPECT_STREQ(catalog->find("%-12s fehlt"), "%-12s missing");
  EXPECT_EQ(catalog->find("Datei %s"), nullptr);
  EXPECT_EQ(catalog->find("%d Fehler"), nullptr);
  // A translation ending in a lone directive prints nothing: the German text stays.
  EXPECT_EQ(catalog->find("Frec %s"), nullptr);
  EXPECT_EQ(catalog->find("Sende %s"), nullptr);
  EXPECT_STREQ(catalog->find("100%%"), "100 %%");
}

// A plural entry gives the form that the catalog's rule picks for the count; the form
// without a count is the first. Without a rule, gettext's rule holds: one form for 1.
TEST(MessageCatalog, PluralFormsFollowTheRuleOfTheCatalog) {
  const std::string entry =
      "msgid \"%d Datei\"\nmsgid_plural \"%d Dateien\"\n"
      "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n\n";
  auto french = compiled(
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n\n" + entry);
  auto plain = compiled(std::string(kHeader) + entry);
  ASSERT_TRUE(french && plain);
  struct Case {
    unsigned long count;
    const char* french;
    const char* plain;
  } cases[] = {{0, "%d fichier", "%d fichiers"},
               {1, "%d fichier", "%d fichier"},
               {2, "%d fichiers", "%d fichiers"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(french->find("%d Datei", c.count), c.french) << c.count;
    EXPECT_STREQ(plain->find("%d Datei", c.count), c.plain) << c.count;
  }
  EXPECT_STREQ(plain->find("%d Datei"), "%d fichier");
  EXPECT_EQ(plain->find("%d Dateien", 2), nullptr);  // looked up by the singular only
}

// A plural entry with a form that reads other arguments is not used at all.
TEST(MessageCatalog, APluralEntryWithAWrongFormIsNotUsed) {
  auto catalog = compiled(std::string(kHeader) +
                          "msgid \"%d Datei\"\nmsgid_plural \"%d Dateien\"\n"
                          "msgstr[0] \"one file\"\nmsgstr[1] \"%d files\"\n");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->find("%d Datei", 2), nullptr);
  EXPECT_EQ(catalog->find("%d Datei"), nullptr);
}

// Only a regular file is read as a catalog: a directory or a pipe in its place (the pipe
// without a writer would block a reader for good) gives no catalog, at once.
TEST(MessageCatalog, OnlyARegularFileIsRead) {
  kstest::TempDir dir;
  ASSERT_EQ(mkdir((dir / "dir.mo").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "fifo.mo").c_str(), 0644), 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(MessageCatalog::load(dir / "dir.mo"));
  EXPECT_FALSE(MessageCatalog::load(dir / "fifo.mo"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(MessageCatalog, WhatIsNotACatalogIsRefused) {
  EXPECT_FALSE(MessageCatalog::fromBytes(""));
  EXPECT_FALSE(MessageCatalog::fromBytes(std::string(28, 'x')));
  // A catalog whose table points past its end.
  std::string bytes("\xDE\x12\x04\x95" "\0\0\0\0" "\x05\0\0\0" "\x1C\0\0\0" "\x1C\0\0\0"
                    "\0\0\0\0" "\0\0\0\0", 28);
  EXPECT_FALSE(MessageCatalog::fromBytes(bytes));
  EXPECT_FALSE(MessageCatalog::load("/nonexistent/kestal.mo"));
}

}  // namespace
}  // namespace plat
