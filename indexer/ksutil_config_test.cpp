#include "indexer/ksutil_config.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace ks {
namespace {

KsutilSettings settingsFrom(std::initializer_list<std::string> lines, bool cd = false) {
  KsutilSettings settings;
  settings.cd = cd;
  plat::DriveMap drives;
  for (const std::string& line : lines) applySetting(settings, line, line, drives);
  return settings;
}

TEST(KsutilConfig, ConfigurationFileName) {
  EXPECT_EQ(ksutilConfigName("C:\\TOOLS\\KSUTIL.EXE"), "C:\\TOOLS\\KSUTIL.cfg");
  EXPECT_EQ(ksutilConfigName("c:\\tools\\ksutil.exe"), "C:\\TOOLS\\KSUTIL.cfg");
  EXPECT_EQ(ksutilConfigName("/usr/local/bin/ksutil"), "ksutil.cfg");
}

TEST(KsutilConfig, DescriptionColumn) {
  struct Case {
    const char* line;
    int column;
  } cases[] = {{"DESCBEGIN 20", 20}, {"DESCBEGIN 0", 1},  {"DESCBEGIN -4", 1},
               {"DESCBEGIN ABC", 1}, {"DESCBEGIN 7X", 7}, {"DESCBEGINN 5", 13}};
  for (const Case& c : cases) EXPECT_EQ(settingsFrom({c.line}).descBegin, c.column) << c.line;
}

TEST(KsutilConfig, FileListKeywords) {
  KsutilSettings hd;
  hd.cd = false;
  plat::DriveMap drives;
  applySetting(hd, "HDALLFILES /SRV/LISTS/ALLFILES.TXT", "HDALLFILES /srv/lists/allfiles.txt",
               drives);
  applySetting(hd, "CDALLFILES /SRV/CD.TXT", "CDALLFILES /srv/cd.txt", drives);
  applySetting(hd, "HDNEWFILES NEW.TXT", "HDNEWFILES New.txt", drives);
  EXPECT_EQ(hd.allFilesList, "/srv/lists/allfiles.txt");  // as written: the case is kept
  EXPECT_EQ(hd.newFilesList, "New.txt");
  EXPECT_FALSE(hd.listUtf8);
  EXPECT_FALSE(hd.listZip);
  EXPECT_TRUE(settingsFrom({"LISTUTF8", "LISTZIP"}).listUtf8);
  EXPECT_TRUE(settingsFrom({"LISTZIP"}).listZip);
  EXPECT_EQ(settingsFrom({"HDALLFILES A", "CDALLFILES B"}, true).allFilesList, "B");
  struct Case {
    const char* line;
    int width, days;
  } cases[] = {{"LISTWIDTH 100", 100, 14}, {"LISTWIDTH 10", 50, 14},   {"LISTWIDTH 9999", 250, 14},
               {"NEWFILESDAYS 7", 79, 7},  {"NEWFILESDAYS 0", 79, 1}, {"NEWFILESDAYS X", 79, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(settingsFrom({c.line}).listWidth, c.width) << c.line;
    EXPECT_EQ(settingsFrom({c.line}).newFilesDays, c.days) << c.line;
  }
}

TEST(KsutilConfig, KeywordsOfTheRunKind) {
  KsutilSettings hd = settingsFrom(
      {"HDMAININDEX A.IDX", "CDMAININDEX B.IDX", "HDMAINDESCINDEX A.DSC", "HDMAINPATHINDEX A.PTH",
       "HDMAININDEX C.IDX", "GRAFIKFILTERX", "BEGINMEHRZEILE |+", "HDMAININDEXX D.IDX"});
  EXPECT_EQ(hd.mainIndex, "C.IDX");
  EXPECT_EQ(hd.descIndex, "A.DSC");
  EXPECT_EQ(hd.pathIndex, "A.PTH");
  EXPECT_TRUE(hd.graphicsFilter);
  EXPECT_EQ(hd.continuation, "|+");
  KsutilSettings cd = settingsFrom({"HDMAININDEX A.IDX", "CDMAININDEX B.IDX"}, true);
  EXPECT_EQ(cd.mainIndex, "B.IDX");
  EXPECT_FALSE(cd.graphicsFilter);

  KsutilSettings cut = settingsFrom(
      {"BEGINMEHRZEILE " + std::string(300, '|'), "HDMAININDEX " + std::string(300, 'N')});
  EXPECT_EQ(cut.continuation, std::string(262, '|'));
  EXPECT_EQ(cut.mainIndex, std::string(255, 'N'));
}

TEST(KsutilConfig, DriveLinesKeepTheirDirectoryAsWritten) {
  KsutilSettings settings;
  plat::DriveMap drives;
  applySetting(settings, "DRIVE X: /SRV/FIDO", "drive x: /srv/fido", drives);
  applySetting(settings, "DRIVE BAD", "drive bad", drives);
  ASSERT_NE(drives.find('X'), nullptr);
  EXPECT_EQ(*drives.find('X'), "/srv/fido");
}

TEST(KsutilConfig, LanguageLines) {
  struct Case {
    const char* line;
    bool isLanguageLine;
    const char* language;
  } cases[] = {{"LANGUAGE EN", true, "en"},       {"LANGUAGE   DE", true, "de"},
               {"LANGUAGE EN_GB", true, "en_GB"}, {"LANGUAGE PT_BR.UTF-8", true, "pt_BR.UTF-8"},
               {"LANGUAGE", false, ""},           {"LANGUAGEEN", false, ""},
               {"LANGUAGES EN", false, ""},       {"HD A C:\\ LANGUAGE", false, ""}};
  for (const Case& c : cases) {
    std::string language;
    EXPECT_EQ(languageLine(c.line, language), c.isLanguageLine) << c.line;
    EXPECT_EQ(language, c.language) << c.line;
  }
}

// The configuration is read with the reader of the settings: trimmed, tabs as blanks,
// upper-cased, comments left out; the last LANGUAGE line decides.
TEST(KsutilConfig, ConfiguredLanguage) {
  struct Case {
    std::string text;
    std::string language;
  } cases[] = {
      {"HDMAININDEX A.IDX\nHD A C:\\ A.BBS\n", ""},
      {"; LANGUAGE en\nLANGUAGE\n", ""},
      {"  language\ten  \r\nHDMAININDEX A.IDX\n", "en"},
      {"LANGUAGE fr\nHD A C:\\ A.BBS\nLanguage De\n; LANGUAGE en\n", "de"},
  };
  for (const Case& c : cases) {
    FILE* file = fmemopen(const_cast<char*>(c.text.data()), c.text.size(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(configuredLanguage(readConfigLines(file, kKsutilLineLength)), c.language) << c.text;
    std::fclose(file);
  }
}

// An EXCLUDE pattern is taken as written: upper-casing the line byte by byte would turn
// the UTF-8 "\xC4\x81" (a with macron) into "\xC4\x9A" (E with caron).
TEST(KsutilConfig, ExcludePatternsAsWritten) {
  KsutilSettings settings;
  plat::DriveMap drives;
  const std::string written = "Exclude \xC4\x81*";
  applySetting(settings, plat::upperCopy(written), written, drives);
  EXPECT_TRUE(settings.exclusions.excludes("\xC4\x80pfel.zip"));
  EXPECT_TRUE(settings.exclusions.excludes("\xC4\x81pfel.zip"));
  EXPECT_FALSE(settings.exclusions.excludes("\xC4\x9Apfel.zip"));
  EXPECT_FALSE(settings.exclusions.excludes("apfel.zip"));
}

}  // namespace
}  // namespace ks
