#include "server/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text.h"
#include "platform/translation.h"
#include "server/macros.h"
#include "server/program.h"
#include "tests/run_fixture.h"

namespace ks {
namespace {


// An action as "line kind path", the position of includes and macros after "@".
std::string shownAction(const ConfigAction& a) {
  static const char* const kinds[] = {"log",   "requestfiles", "tempdir", "include",
                                      "drive", "macro",        "memory"};
  std::string shown = std::to_string(a.line) + " " + kinds[static_cast<int>(a.kind)] + " " +
                      a.path;
  if (a.kind == ConfigAction::Kind::IncludeMagic || a.kind == ConfigAction::Kind::SetMacro)
    shown += "@" + std::to_string(a.position);
  if (a.drive) shown += std::string(" ") + a.drive;
  return shown;
}

// The parse takes text only: the settings, the steps of opening the run each at its line,
// and what the text shows wrong. Nothing is opened or made, not even what the lines name.
TEST(ConfigParse, SettingsStepsAndFindingsFromTheTextAlone) {
  kstest::TempDir dir;
  std::vector<ConfigLine> lines;
  for (std::string text :
       {"LOGFILE " + dir / "log@task.txt", "TEMPDIR " + dir / "tmp", std::string("MINSPEED 24OO"),
        "DRIVE Q: " + dir / "q", std::string("MAGIC A /a"), "MAGICINCLUDE " + dir / "m.inc",
        std::string("; MAGIC X /x"), std::string("MAGIC B /b"), std::string("SYSOP Hans"),
        std::string("REQUESTFILES ") + dir / "req.txt", std::string("PKTPTH /out"),
        std::string("LANGUAGE ../x")})
    lines.push_back(configLine(text));
  ServerConfig runValues;
  runValues.task = 3;
  ParsedConfig parsed = parseConfiguration(lines, runValues);

  std::string upper = upperCopy(dir.path());
  EXPECT_EQ(parsed.settings.logFile, upper + "/LOG3.TXT");
  EXPECT_EQ(parsed.settings.tempDir, upper + "/TMP\\3");
  EXPECT_EQ(parsed.settings.magic, (std::vector<std::string>{"A /a", "B /b"}));
  EXPECT_EQ(parsed.lineCount, 12);
  std::vector<std::string> actions;
  for (const ConfigAction& a : parsed.actions) actions.push_back(shownAction(a));
  EXPECT_EQ(actions, (std::vector<std::string>{
                         "0 log " + upper + "/LOG3.TXT", "1 tempdir " + upper + "/TMP\\3",
                         "2 macro 24@" + std::to_string(kMinBaud), "3 drive " + dir / "q Q",
                         "5 include " + upper + "/M.INC@1",
                         "8 macro Hans@" + std::to_string(kSysopMacro),
                         "9 requestfiles " + upper + "/REQ.TXT"}));
  std::vector<std::string> found;
  for (const Finding& f : parsed.findings) found.push_back(std::to_string(f.line) + ": " + f.text);
  ASSERT_EQ(found.size(), 8u);
  EXPECT_EQ(found[0], "3: MINSPEED: 24OO ist keine Zahl");
  EXPECT_EQ(found[1], "11: Unbekanntes Schl\x81sselwort PKTPTH");
  EXPECT_EQ(found[2], "12: LANGUAGE: ../x ist kein Sprachname (z.B. en oder en_GB)");
  EXPECT_EQ(found[3], "13: Schl\x81sselwort KSHEADER fehlt, ein Anruf endet dann mit Err: 6");
  EXPECT_TRUE(kstest::filesIn(dir.path()).empty());
}

class ConfigTest : public RunFixture {
 protected:
  // Reads the configuration text as the given task; returns the exit code of a fatal end
  // or -1 when reading returned.
  int read(const std::string& text, int task = 1, bool binkd = false, bool test = false) {
    write("kestal.cfg", text);
    fresh(task);
    run_->cfg.configFileName = "T:\\KESTAL.CFG";
    run_->cfg.binkdMode = binkd;
    run_->cfg.testMode = test;
    return exitCodeOf([this] {
      if (!openConfiguration(*run_, parsedConfiguration())) fatalEnd(*run_);
    });
  }
  const ServerConfig& cfg() { return run_->cfg; }
};

TEST_F(ConfigTest, TaskFieldsSelectLinesForTheRunsTask) {
  const char* text =
      "ULIMITFILES * 20\n"
      "ULIMITFILES 3 40\n"
      "KLIMITFILES 20\n"
      "ADDRESS * 2:240/5853\n"
      "ADDRESS 3  2:240/5854.1\n"
      "ADDRESS 2:240/9\n"
      "NOREQTIME 2 22:00 23:30\n"
      "CRAZYHOUR x*y 01:00 02:00 Mon\n"
      "DELREQUESTLIST 3\n";
  ASSERT_EQ(read(text, 3), -1);
  EXPECT_EQ(cfg().limitsU.files, 40);
  EXPECT_EQ(cfg().limitsK.files, 10);
  EXPECT_EQ(cfg().addresses, (std::vector<std::string>{"2:240/5853", "2:240/5854.1"}));
  EXPECT_TRUE(cfg().noReqTime.empty());
  EXPECT_EQ(cfg().crazyHour, std::vector<std::string>{"01:00 02:00 MON"});
  EXPECT_TRUE(cfg().delRequestList);

  ASSERT_EQ(read(text, 2), -1);
  EXPECT_EQ(cfg().limitsU.files, 20);
  EXPECT_EQ(cfg().noReqTime, std::vector<std::string>{"22:00 23:30"});
  EXPECT_FALSE(cfg().delRequestList);

  ASSERT_EQ(read(text, 0), -1);
  EXPECT_EQ(cfg().limitsK.files, 20);  // a value without task field is for task 0
}

TEST_F(ConfigTest, KeywordsNeedOneBlankAndKeepCaseWhereTheyShould) {
  const char* text =
      "; comment\n"
      "\n"
      "  MAGIC  Files /srv/Files.Lst  \n"
      "MAGIC\tTab /x\n"
      "magicfoo x\n"
      "Sysop Hans M\x81ller\n"
      "BbsName Die Box\n"
      "KsHeader /srv/Header.Txt\n"
      "TextNoAccess Kein Zugriff!\n"
      "FileProbExtern /usr/bin/notify --Who %s\n"
      "MUSIKALISCH\n"
      "FIRSTSENDER\n"
      "MINSPEED 9600baud\n"
      "PKTPATH /var/spool/kestal/out\n"
      "USERAREANAME requests\n"
      "USERCRC Yes\n"
      "USERTIC no\n"
      "GOODLIMITFILES 99\n";
  ASSERT_EQ(read(text), -1);
  EXPECT_EQ(cfg().magic, (std::vector<std::string>{"Files /srv/Files.Lst", "Tab /x"}));
  EXPECT_EQ(cfg().sysop, "Hans M\x81ller");
  EXPECT_EQ(cfg().bbsName, "Die Box");
  EXPECT_EQ(cfg().ksHeader, "/SRV/HEADER.TXT");
  EXPECT_EQ(cfg().textNoAccess, "Kein Zugriff!");
  EXPECT_EQ(cfg().fileProbExtern, "/usr/bin/notify --Who %s");
  EXPECT_TRUE(cfg().musik);
  EXPECT_TRUE(cfg().firstSend);
  EXPECT_EQ(cfg().minSpeed, 9600);
  EXPECT_EQ(cfg().pktPath, "/VAR/SPOOL/KESTAL/OUT\\");
  EXPECT_EQ(cfg().userAreaName, "REQUESTS");
  EXPECT_EQ(cfg().userCrc, 1);
  EXPECT_EQ(cfg().userTic, -1);
  EXPECT_EQ(cfg().userResponse, 1);
  EXPECT_EQ(cfg().limitsGood.files, 99);
  EXPECT_EQ(cfg().limitsGood.minutes, 0);
}

TEST_F(ConfigTest, TabsSeparateLikeBlanks) {
  write("magic.inc", "MAGIC\tNews\t/srv/News.Txt\t$\tNeues\n");
  const char* text =
      "MAILER\tBINKD\n"
      "PKTPATH\t\t/out\t\n"
      "ULIMITFILES\t*\t5\n"
      "ADDRESS\t*\t2:240/1\n"
      "NOREQTIME\t*\t22:00\t23:00\n"
      "SYSOP\tHans\tMeier\n"
      "SERVICE\tSTATUS\t/bin/status\n"
      "MAGICINCLUDE\tT:\\MAGIC.INC\n"
      "MUSIK\n";
  ASSERT_EQ(read(text, 1, true), -1);
  EXPECT_EQ(cfg().mailerKind, 9);
  EXPECT_EQ(cfg().pktPath, "/OUT\\");
  EXPECT_EQ(cfg().limitsU.files, 5);
  EXPECT_EQ(cfg().addresses, std::vector<std::string>{"2:240/1"});
  EXPECT_EQ(cfg().noReqTime, std::vector<std::string>{"22:00 23:00"});
  EXPECT_EQ(cfg().sysop, "Hans Meier");
  EXPECT_EQ(cfg().service, std::vector<std::string>{"STATUS /BIN/STATUS"});
  EXPECT_EQ(cfg().magic, std::vector<std::string>{"News /srv/News.Txt $ Neues"});
}

TEST_F(ConfigTest, MailerKindAndBinkdMode) {
  struct Case {
    const char* text;
    bool binkd;
    int kind;
  } cases[] = {{"MAILER binkley\n", false, 1}, {"MAILER T-MAIL\n", false, 1},
               {"MAILER Xenia\n", false, 2},   {"MAILER BINKD\n", false, 0},
               {"MAILER BINKD\n", true, 9},    {"MAILER XENIA\n", true, 9},
               {"SYSOP x\n", true, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(read(c.text, 1, c.binkd), -1);
    EXPECT_EQ(cfg().mailerKind, c.kind) << c.text << c.binkd;
  }
}

TEST_F(ConfigTest, MagicIncludeEntriesStandAtTheirLine) {
  write("magic.inc", "; c\r\n\r\nMagic News /srv/News.Txt\r\nHelp /srv/Help\r\n");
  ASSERT_EQ(read("MAGIC First /a\nMAGICINCLUDE T:\\MAGIC.INC\nMAGIC Last /b\n"
                 "MAGICINCLUDE T:\\MISSING.INC\n"),
            -1);
  EXPECT_EQ(cfg().magic, (std::vector<std::string>{"First /a", "News /srv/News.Txt",
                                                   "Help /srv/Help", "Last /b"}));
  EXPECT_NE(console().find("\nErr: 33. Ich kann die Datei " + dir_.path() +
                           "/MISSING.INC nicht oeffnen !?!\n"),
            std::string::npos);
}

TEST_F(ConfigTest, LongLinesAreReadInPiecesAndValuesAreCut) {
  std::string longName(2000, 'N');
  std::string text = "TWITNAME " + longName + "\nKSHEADER " + std::string(300, 'h') + "\n" +
                     "TWITNAME " + std::string(1014, 'A') + "TWITNAME B\n" +
                     "USERAREANAME " + std::string(40, 'z') + "\n";
  ASSERT_EQ(read(text), -1);
  ASSERT_EQ(cfg().twitName.size(), 3u);
  EXPECT_EQ(cfg().twitName[0], std::string(99, 'N'));
  EXPECT_EQ(cfg().twitName[1], std::string(99, 'A'));  // the 1023-byte piece, cut
  EXPECT_EQ(cfg().twitName[2], "B");                   // the next piece is a line of its own
  EXPECT_EQ(cfg().ksHeader.size(), 255u);
  EXPECT_EQ(cfg().userAreaName, std::string(27, 'Z'));
}

TEST_F(ConfigTest, LastLineWithoutLineEndIsReadOnce) {
  ASSERT_EQ(read("TWITAKA 2:*\nTWITAKA 1:*", 1), -1);
  EXPECT_EQ(cfg().twitAka, (std::vector<std::string>{"2:*", "1:*"}));
}

TEST_F(ConfigTest, TestModeAnnouncesEveryLineFromZero) {
  ASSERT_EQ(read("; a\n\nSYSOP x\n", 1, false, true), -1);
  EXPECT_EQ(console(), "\nPr\x81" "fe Zeile 0\nPr\x81" "fe Zeile 1\nPr\x81" "fe Zeile 2");
}

TEST_F(ConfigTest, BinaryGarbageIsIgnoredWithoutHarm) {
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
  ASSERT_EQ(read(garbage + "\nSYSOP ok\n"), -1);
  EXPECT_EQ(cfg().sysop, "ok");
}

TEST_F(ConfigTest, LogFileWithTaskAndTempDirAreMadeAtOnce) {
  mkdir((dir_ / "Tmp").c_str(), 0755);
  ASSERT_EQ(read("logfile t:\\log@task.txt\nTEMPDIR T:\\TMP\\\nDRIVE Q: " + dir_.path() +
                     "/sub\nTEMPDIR q:\\x",
                 4),
            -1);
  EXPECT_EQ(cfg().logFile, "T:\\LOG4.TXT");
  std::string log = kstest::readFile(dir_ / "LOG4.TXT");
  EXPECT_NE(log.find(" - Kestal V1.12l Gamma Begin\n"), std::string::npos);
  EXPECT_EQ(access((dir_ / "Tmp/4").c_str(), F_OK), 0);
  EXPECT_EQ(cfg().tempDir, "Q:\\X\\4");
}

class ConfigLanguageTest : public ConfigTest {
 protected:
  void TearDown() override {
    plat::useLanguage("de");
    ConfigTest::TearDown();
  }
};

// The reader upper-cases values; the language is the lower-case code, a region stays.
TEST_F(ConfigLanguageTest, LanguageIsReadLowerCasedTheLastLineCounts) {
  struct Case {
    const char* text;
    const char* language;
  } cases[] = {{"LANGUAGE EN\n", "en"},
               {"language\ten_gb \n", "en_GB"},
               {"LANGUAGE de\nSYSOP x\nLanguage En\n", "en"},
               {"SYSOP x\n", ""},
               {"LANGUAGE\n", ""},
               {"LANGUAGEEN\n", ""}};
  for (const Case& c : cases) {
    ASSERT_EQ(read(c.text), -1) << c.text;
    EXPECT_EQ(cfg().language, c.language) << c.text;
    std::optional<std::vector<ConfigLine>> lines =
        readConfigFile(run_->files, "T:\\KESTAL.CFG", kConfigLineLength);
    EXPECT_EQ(configuredLanguage(*lines), c.language) << c.text;
  }
  EXPECT_FALSE(readConfigFile(run_->files, "T:\\NONE.CFG", kConfigLineLength));
}

// LANGUAGE decides over the locale's language from the first line on; an unknown one
// speaks German; without it the locale's language stays.
TEST_F(ConfigLanguageTest, LanguageOverridesTheLocale) {
  struct Case {
    const char* locale;
    const char* text;
    const char* console;
  } cases[] = {
      {"de", "SYSOP x\nLANGUAGE en\n", "\nChecking line 0\nChecking line 1"},
      {"en", "SYSOP x\nLANGUAGE de\n", "\nPr\x81" "fe Zeile 0\nPr\x81" "fe Zeile 1"},
      {"en", "SYSOP x\nLANGUAGE xx\n", "\nPr\x81" "fe Zeile 0\nPr\x81" "fe Zeile 1"},
      {"en", "SYSOP x\n", "\nChecking line 0"},
      {"de", "SYSOP x\n", "\nPr\x81" "fe Zeile 0"},
  };
  for (const Case& c : cases) {
    write("kestal.cfg", c.text);
    fresh();
    run_->cfg.configFileName = "T:\\KESTAL.CFG";
    run_->cfg.testMode = true;
    ASSERT_TRUE(plat::useLanguage(c.locale));
    std::optional<ParsedConfig> parsed = parsedConfiguration();
    ASSERT_TRUE(parsed);
    useConfiguredLanguage(parsed->settings.language);
    ASSERT_TRUE(openConfiguration(*run_, parsed));
    EXPECT_EQ(console(), c.console) << c.locale << " " << c.text;
  }
}

TEST_F(ConfigTest, MissingConfigurationEndsFatally) {
  run_->cfg.configFileName = dir_ / "none.cfg";
  EXPECT_EQ(exitCodeOf([this] {
              if (!openConfiguration(*run_, parsedConfiguration()))
                fatalEnd(*run_);
            }),
            15);
  EXPECT_EQ(console(), "\nErr: 8. Ich kann die Datei " + dir_.path() +
                           "/none.cfg nicht oeffnen !?!\nAnzahl der geschlossenen Files = 0\n");
}

}  // namespace
}  // namespace ks
