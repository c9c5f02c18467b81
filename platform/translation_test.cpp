#include "platform/translation.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace plat {
namespace {

TEST(LocaleLanguages, FollowTheOrderOfGettext) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::vector<std::string> languages;
  } cases[] = {
      {{}, {}},
      {{{"LANG", "C"}}, {}},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, {}},  // the C locale ignores LANGUAGE
      {{{"LANG", "POSIX"}}, {}},
      {{{"LANG", "en_US.UTF-8"}}, {"en_US"}},
      {{{"LANG", "de_DE.UTF-8@euro"}}, {"de_DE"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, {"en_GB"}},
      {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, {}},
      {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "en_GB"}}, {"fr_FR"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:fr::de"}}, {"en_GB", "fr", "de"}},
      // Values that name no language are ignored, as if they were not set.
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "../../tmp:en/x:fr"}}, {"fr"}},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "../.."}}, {"en_US"}},
      {{{"LC_ALL", "../../tmp"}, {"LANG", "en_US.UTF-8"}}, {"en_US"}},
      {{{"LANG", "/tmp/x"}}, {}},
  };
  for (const Case& c : cases) {
    auto environment = [&](const char* name) {
      auto found = c.env.find(name);
      return found == c.env.end() ? std::string() : found->second;
    };
    EXPECT_EQ(localeLanguages(environment), c.languages);
  }
}

TEST(LanguageNames, AreLettersWithAnOptionalTerritory) {
  for (const char* name : {"en", "de", "fra", "en_GB", "pt_BR"})
    EXPECT_TRUE(isLanguageName(name)) << name;
  for (const char* name : {"", "e", "engl", "EN", "en_gb", "en_GBR", "en-GB", "en_", "../..",
                           "en/../..", "de/../x", "C", "en_GB.UTF-8", "en\n"})
    EXPECT_FALSE(isLanguageName(name)) << name;
}

// A catalog directory with an English catalog of two texts, as msgfmt compiles it.
class Catalogs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = root.path() + "/en/LC_MESSAGES";
    ASSERT_EQ(kstest::runCommand("mkdir -p '" + dir + "'").code, 0);
    kstest::writeFile(root / "en.po",
                      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                      "msgid \"Das war's...\"\nmsgstr \"That's it...\"\n\n"
                      "msgid \"Prüfe Zeile %d\"\nmsgstr \"Checking line %d\"\n\n"
                      "msgid \"%d Minute\"\nmsgid_plural \"%d Minuten\"\n"
                      "msgstr[0] \"%d minute\"\nmsgstr[1] \"%d minutes\"\n");
    ASSERT_EQ(kstest::runCommand("msgfmt -o '" + dir + "/kestal.mo' '" + (root / "en.po") + "'")
                  .code, 0);
  }
  void TearDown() override { useLanguage("de"); }

  kstest::TempDir root;
};

TEST_F(Catalogs, TheLanguageDecidesTheText) {
  std::vector<std::string> dirs{"/nonexistent", root.path()};
  struct Case {
    const char* language;
    bool known;
    const char* said;
  } cases[] = {
      {"en", true, "Checking line %d"},    {"en_GB", true, "Checking line %d"},
      {"de_CH", true, "Pr\x81" "fe Zeile %d"}, {"C", true, "Pr\x81" "fe Zeile %d"},
      {"fr", false, "Pr\x81" "fe Zeile %d"},   {"", true, "Pr\x81" "fe Zeile %d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(useLanguage(c.language, dirs), c.known) << c.language;
    EXPECT_EQ(languageKnown(c.language, dirs), c.known) << c.language;
    EXPECT_STREQ(tr("Pr\x81" "fe Zeile %d"), c.said) << c.language;
    EXPECT_STREQ(tr("Nicht im Katalog"), "Nicht im Katalog");
  }
  // A language without a catalog leaves the language as it was.
  ASSERT_TRUE(useLanguage("en", dirs));
  EXPECT_FALSE(useLanguage("fr", dirs));
  EXPECT_STREQ(tr("Pr\x81" "fe Zeile %d"), "Checking line %d");
}

// A language is a name, never a path: a catalog outside the catalog directories is not
// reached through "..", not even one whose name starts like German.
TEST_F(Catalogs, ALanguageThatIsAPathIsRefused) {
  std::vector<std::string> dirs{root.path() + "/de"};
  ASSERT_EQ(kstest::runCommand("mkdir -p '" + root.path() + "/de/de'").code, 0);
  for (const char* name : {"../en", "de/../../en", "./../en"}) {
    EXPECT_FALSE(useLanguage(name, dirs)) << name;
    EXPECT_FALSE(languageKnown(name, dirs)) << name;
    EXPECT_STREQ(tr("Das war's..."), "Das war's...") << name;
  }
}

// A count picks the singular or the plural: English by its catalog, German by the two
// German texts; a text the catalog lacks keeps the German forms.
TEST_F(Catalogs, ACountPicksItsForm) {
  std::vector<std::string> dirs{root.path()};
  struct Case {
    const char* language;
    unsigned long count;
    const char* minutes;
    const char* files;
  } cases[] = {
      {"en", 1, "%d minute", "%d Datei"},   {"en", 2, "%d minutes", "%d Dateien"},
      {"en", 0, "%d minutes", "%d Dateien"}, {"de", 1, "%d Minute", "%d Datei"},
      {"de", 2, "%d Minuten", "%d Dateien"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
    ASSERT_TRUE(useLanguage(c.language, dirs));
    EXPECT_STREQ(trn("%d Minute", "%d Minuten", c.count), c.minutes);
    EXPECT_STREQ(trn("%d Datei", "%d Dateien", c.count), c.files);
  }
}

TEST_F(Catalogs, TheFirstLanguageWithACatalogIsSpoken) {
  std::vector<std::string> dirs{root.path()};
  useLanguages({"fr", "en_US", "de"}, dirs);
  EXPECT_STREQ(tr("Das war's..."), "That's it...");
  useLanguages({"fr"}, dirs);
  EXPECT_STREQ(tr("Das war's..."), "Das war's...");
  useLanguages({"de", "en"}, dirs);
  EXPECT_STREQ(tr("Das war's..."), "Das war's...");
}

}  // namespace
}  // namespace plat
