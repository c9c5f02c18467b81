// kestal run as a real process: command-line forms, console bytes, exit codes and logs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "tests/mo_file.h"
#include "tests/open_count.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace {

using kstest::TempDir;

using Result = kstest::CommandResult;

// Runs the program in dir with the arguments; LANG=C keeps the console bytes unconverted.
Result runIn(const std::string& dir, const std::string& program, const std::string& args,
             const std::string& env = "LANG=C LC_ALL=C") {
  return kstest::runCommand("cd '" + dir + "' && env " + env + " " + program + " " + args +
                            " 2>&1");
}

Result runKestal(const TempDir& dir, const std::string& args, const std::string& env = "LANG=C LC_ALL=C") {
  return runIn(dir.path(), KESTAL_BIN_DIR "/kestal", args, env);
}

// A copy of kestal in dir/bin: it looks for its catalogs in dir/share/locale, which the
// test fills. Returns the copy's path.
std::string kestalWithOwnCatalogs(const std::string& dir) {
  std::string command = "mkdir -p '" + dir + "/bin' '" + dir + "/share/locale' && cp " +
                        KESTAL_BIN_DIR "/kestal '" + dir + "/bin/'";
  EXPECT_EQ(kstest::runCommand(command).code, 0);
  return dir + "/bin/kestal";
}

// Compiles the entries (UTF-8 .po text) into dir/LC_MESSAGES/kestal.mo.
void compileCatalog(const std::string& dir, const std::string& entries) {
  kstest::runCommand("mkdir -p '" + dir + "/LC_MESSAGES'");
  kstest::writeFile(dir + "/x.po",
                    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" +
                        entries);
  Result made = kstest::runCommand("msgfmt -o '" + dir + "/LC_MESSAGES/kestal.mo' '" + dir +
                                   "/x.po' 2>&1");
  EXPECT_EQ(made.code, 0) << made.out;
}

std::string banner() {
  std::string title = " Kestal/2 V1.12l";
  title.resize(61, ' ');
  title += "(C) Kestal-Team";
  title.resize(79, ' ');
  return "\033[2J\033[44m" + title + "\033[40m\n" + std::string(79, '\xC4') + "\n";
}

// The findings of a configuration without the keywords a call cannot do without, named
// at the line after its last.
std::string missingKeywords(int line, bool english = false) {
  const char* format = english ? "\nLine %d: Keyword %s is missing, a call then ends with Err:%s"
                               : "\nZeile %d: Schl\x81sselwort %s fehlt, ein Anruf endet dann mit Err:%s";
  const char* keywords[][2] = {{"KSHEADER", " 6"}, {"KSFOOTER", " 11"}, {"HDMAININDEX", " 3"},
                               {"HDMAINPATHINDEX", " 1"}, {"HDMAINDESCINDEX", " 9"}};
  std::string text;
  for (const auto& keyword : keywords) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, line, keyword[0], keyword[1]);
    text += buffer;
  }
  return text;
}

const std::string kUsage =
    "\n\nAufruf z.B.: Kestal C:\\binkley\\%1 Task\n(dabei ist %1 die Srif-Datei des Mailers und"
    "\nTask die jeweilige Tasknummer)\n\n\noder\n\nAufruf: Kestal CFG\nzum Test der kestal.cfg\n\n";

const std::string kHelp =
    "\n\nAufruf: kestal [-c DATEI] SRIF-DATEI TASK\n"
    "        kestal [-c DATEI] CFG\n"
    "        kestal -h\n"
    "\nz.B. in binkd.cfg:\n"
    "  exec \"/usr/bin/kestal -c /var/lib/kestal/kestal.cfg *S 1BINKD\" *.req\n"
    "\n  SRIF-DATEI          die Srif-Datei des Mailers (binkd: *S)\n"
    "  TASK                die Tasknummer, mit BINKD (1BINKD) im binkd-Modus\n"
    "  CFG                 testet die Konfiguration\n"
    "  -c, --config DATEI  liest DATEI statt kestal.cfg im aktuellen Verzeichnis\n"
    "                      (ohne -c: die Umgebungsvariable KESTAL_CONFIG) und l\x84uft\n"
    "                      in ihrem Verzeichnis: kestal.usr und relative Pfade\n"
    "                      gelten dort\n"
    "  -h, --help          zeigt diesen Text\n\n";

TEST(KestalProcess, CommandLineForms) {
  TempDir dir;
  struct Case {
    const char* args;
    std::string out;
  } cases[] = {
      {"", banner() + kUsage},
      {"a b c", banner() + kUsage},
      {"SOMETHING", banner()},
      {"-h", banner() + kHelp},
      {"--help", banner() + kHelp},
      // Alone, the option is the SRIF path of a call, as it always was.
      {"-c", banner()},
  };
  for (const Case& c : cases) {
    Result r = runKestal(dir, c.args);
    EXPECT_EQ(r.code, 0) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  EXPECT_EQ(banner().size(), 4 + 5 + 79 + 5 + 1 + 79 + 1u);
}

// Under binkd kestal's output lands in binkd's log: escape sequences go only to a terminal
// (here the tests' KESTAL_FORCE_COLOR=1 stands for one) without NO_COLOR (not empty);
// elsewhere they are left out, the text stays.
TEST(KestalProcess, NoColorLeavesTheEscapeSequencesOut) {
  TempDir dir;
  std::string plain = banner().substr(9);  // without clear screen and blue background
  plain.erase(plain.find("\033[40m"), 5);
  struct Case {
    const char* env;
    std::string out;
  } cases[] = {{"-u NO_COLOR LANG=C LC_ALL=C", banner() + kUsage},
               {"NO_COLOR= LANG=C LC_ALL=C", banner() + kUsage},
               {"NO_COLOR=1 LANG=C LC_ALL=C", plain + kUsage},
               // Through a pipe, as binkd's log or cron's mail gets it: no escapes.
               {"-u KESTAL_FORCE_COLOR LANG=C LC_ALL=C", plain + kUsage},
               {"-i", plain + kUsage}};
  for (const Case& c : cases) {
    Result r = runKestal(dir, "", c.env);
    EXPECT_EQ(r.code, 0) << c.env;
    EXPECT_EQ(r.out, c.out) << c.env;
  }
}

TEST(KestalProcess, ConfigurationTestInLowerCase) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.cfg", "LOGFILE kestal.log\r\nSYSOP Test\r\n");
  Result r = runKestal(dir, "cfg");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "\n\nTeste kestal.cfg mit Task 1\n\n\nPr\x81" "fe Zeile 0\nPr\x81"
                   "fe Zeile 1\n" + missingKeywords(3) + "\n\n5 Fehler in der kestal.cfg gefunden !\n");
  // The log holds the begin line and the end line of the test, each once.
  std::string log = kstest::readFile(dir / "KESTAL.LOG");
  ASSERT_EQ(log.size(), 48u + 47u);
  EXPECT_EQ(log.substr(19, 29), " - Kestal V1.12l Gamma Begin\n");
  EXPECT_EQ(log.substr(48 + 19), " - Kestal V1.12l Gamma End\n\n");
}

TEST(KestalProcess, ConsoleIsUtf8InAUtf8Locale) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.cfg", "\n");
  Result r = runKestal(dir, "CFG", "LANG=C.UTF-8 LC_ALL=C.UTF-8");
  EXPECT_NE(r.out.find("Pr\xC3\xBC" "fe Zeile 0"), std::string::npos);
  EXPECT_NE(r.out.find("\xE2\x94\x80\xE2\x94\x80"), std::string::npos);
}

TEST(KestalProcess, MissingConfigurationIsAFatalEnd) {
  TempDir dir;
  Result r = runKestal(dir, "CFG");
  EXPECT_EQ(r.code, 15);
  EXPECT_EQ(r.out, banner() + "\n\nTeste kestal.cfg mit Task 1\n\n"
                   "\nErr: 8. Ich kann die Datei kestal.cfg nicht oeffnen !?!\n"
                   "Anzahl der geschlossenen Files = 0\n");
}

TEST(KestalProcess, RequestFilesLogIsRetriedTenTimesThenLogged) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.cfg", "LOGFILE k.log\nREQUESTFILES /nonexistent/req.log\n");
  Result r = runKestal(dir, "CFG");
  EXPECT_EQ(r.code, 1);
  std::string err = "\nErr:33. Ich kann die Datei /NONEXISTENT/REQ.LOG nicht oeffnen !?!\n";
  std::string expected;
  for (int i = 1; i <= 10; ++i) {
    expected += err;
    if (i < 10) expected += "Versuch <" + std::to_string(i) + "> von <10> --->\n";
  }
  EXPECT_NE(r.out.find(expected + "\n\nZeile 2: REQUESTFILES: Verzeichnis /nonexistent/ fehlt" +
                       missingKeywords(3) + "\n\n6 Fehler in der kestal.cfg gefunden !\n"),
            std::string::npos);
  std::string log = kstest::readFile(dir / "K.LOG");
  EXPECT_NE(log.find(" - Datei-Fehler-Nr: 33 (KW: RequestFiles)\n"), std::string::npos);
}

}  // namespace

// Calls of whole server runs at fixed times of the clock.
class KestalCall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "faketime missing";
    kstest::writeFile(dir_ / "kestal.cfg",
                      "LOGFILE kestal.log\n"
                      "PKTPATH out\n"
                      "SYSOP Sysop Name\n"
                      "ADDRESS * 2:246/1\n"
                      "PASSWORDFILE nein\n"
                      "NOREQTEMPLATE noreq.txt\n"
                      "NOREQTIME * 22:00 23:30\n"
                      "CRAZYHOUR * 08:00 12:00 1 2 2 1.5\n"
                      "KSHEADER head.txt\nKSFOOTER foot.txt\n"
                      "HDMAININDEX hd.idx\nHDMAINPATHINDEX hd.pth\nHDMAINDESCINDEX hd.dsc\n");
    kstest::writeFile(dir_ / "NOREQ.TXT", "Jetzt nicht, @YOURNAME.\n");
    for (const char* name : {"head.txt", "foot.txt", "hd.idx", "hd.pth", "hd.dsc", "call.req"})
      kstest::writeFile(dir_ / name, "");
    kstest::writeFile(dir_ / "call.srf", "Sysop Hans\nAKA 2:246/13@fidonet\nBaud 33600\n"
                                         "RequestList call.req\n"
                                         "ResponseList call.rsp\nRemoteStatus PROTECTED\n");
    mkdir((dir_ / "out").c_str(), 0755);
  }
  Result callAt(const std::string& when) {
    return runKestal(dir_, "call.srf 1", "LANG=C faketime -f '" + when + "'");
  }
  std::string log() { return kstest::readFile(dir_ / "KESTAL.LOG"); }

  TempDir dir_;
};

TEST_F(KestalCall, NoRequestTimeRefusesWithANotice) {
  struct Case {
    const char* when;
    int code;
  } cases[] = {{"1999-03-05 23:31:00", 0}, {"1999-03-05 22:00:00", 5}, {"1999-03-05 23:30:59", 5}};
  for (const Case& c : cases) {
    Result r = callAt(c.when);
    EXPECT_EQ(r.code, c.code) << c.when;
    EXPECT_EQ(r.out.find("\nEvent kein Request...\n") != std::string::npos, c.code == 5) << c.when;
    if (c.code == 0) std::remove((dir_ / "call.rsp").c_str());
  }
  // Each refusal appends its packet.
  std::string response = kstest::readFile(dir_ / "call.rsp");
  ASSERT_EQ(std::count(response.begin(), response.end(), '\n'), 2);
  EXPECT_EQ(response[0], '^');
  std::string packet = kstest::readFile(response.substr(1, response.find('\n') - 1));
  // Header date: 1999 (0x07CF), month field 2 for March, day 5, 22:00:00.
  EXPECT_EQ(packet.substr(4, 12), std::string("\xCF\x07\x02\x00\x05\x00\x16\x00\x00\x00\x00\x00", 12));
  EXPECT_EQ(packet.substr(58 + 14, 20), std::string("05 Mar 99  22:00:00\0", 20));
  EXPECT_NE(packet.find("Jetzt nicht, Hans.\r\n"), std::string::npos);
  EXPECT_NE(log().find(" - Event kein Request\n"), std::string::npos);
}

TEST_F(KestalCall, CrazyHourOnItsDayAndTimeOnly) {
  struct Case {
    const char* when;
    bool active;
  } cases[] = {{"1999-03-07 08:00:00", true},    // Sunday, day 1
               {"1999-03-07 12:00:59", true},
               {"1999-03-07 12:01:00", false},
               {"1999-03-08 09:00:00", false}};  // Monday
  for (const Case& c : cases) {
    std::remove((dir_ / "KESTAL.LOG").c_str());
    Result r = callAt(c.when);
    EXPECT_EQ(r.code, 0) << c.when;
    EXPECT_EQ(log().find(" - CrazyHour Limits veraendert\n") != std::string::npos, c.active) << c.when;
  }
}

// LANGUAGE en makes the log of a call English whatever the locale (here C).
TEST_F(KestalCall, LanguageOfTheConfigurationMakesTheLogEnglish) {
  std::string cfg = kstest::readFile(dir_ / "kestal.cfg");
  kstest::writeFile(dir_ / "kestal.cfg", "LANGUAGE en\n" + cfg);
  Result r = callAt("1999-03-07 09:00:00");
  EXPECT_EQ(r.code, 0);
  std::string text = log();
  EXPECT_NE(text.find(": 07.03.99 09:00:00 - Requests by Hans 2:246/13\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("+ 07.03.99 09:00:00 - CrazyHour limits changed\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Request von"), std::string::npos) << text;
}

// A translation that would print nothing (a lone "%" at its end) is not used: the line
// stays in the log, in German, while the catalog's good translations are used.
TEST_F(KestalCall, ATranslationThatCannotPrintLeavesTheGermanLine) {
  std::string kestal = kestalWithOwnCatalogs(dir_.path());
  kstest::runCommand("mkdir -p '" + (dir_ / "share/locale/en/LC_MESSAGES") + "'");
  kstest::writeFile(dir_ / "share/locale/en/LC_MESSAGES/kestal.mo",
                    kstest::moBytes({{": %s %s - Request von %s\n", ": %s %s - Requests by %s\n%"},
                                     {"+ %s %s - (Frec) %s\n", "+ %s %s - (Req)  %s\n"}}));
  std::string cfg = kstest::readFile(dir_ / "kestal.cfg");
  kstest::writeFile(dir_ / "kestal.cfg", "LANGUAGE en\n" + cfg);
  kstest::writeFile(dir_ / "call.req", "FILES\n");
  Result r = runIn(dir_.path(), kestal, "call.srf 1", "LANG=C faketime -f '1999-03-07 09:00:00'");
  EXPECT_EQ(r.code, 0) << r.out;
  std::string text = log();
  EXPECT_NE(text.find(": 07.03.99 09:00:00 - Request von Hans 2:246/13\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("+ 07.03.99 09:00:00 - (Req)  FILES\n"), std::string::npos) << text;
}

// A file that is not configured at all is named by its keyword, never as an empty name.
TEST_F(KestalCall, AMissingSettingIsNamedByItsKeyword) {
  const std::string cfg = kstest::readFile(dir_ / "kestal.cfg");
  struct Case {
    const char* line;  // removed from the configuration
    const char* said;
  } cases[] = {
      {"KSHEADER head.txt\n", "\nErr: 6. Ich kann die Datei (KW: KSHEADER) nicht oeffnen !?!\n"},
      {"KSFOOTER foot.txt\n", "\nErr: 11. Ich kann die Datei (KW: KSFOOTER) nicht oeffnen !?!\n"},
      {"HDMAININDEX hd.idx\n",
       "\nErr: 3. Ich kann die Datei (KW: HDMAININDEX) nicht oeffnen !?!\n"},
  };
  for (const Case& c : cases) {
    std::string without = cfg;
    without.erase(without.find(c.line), std::string(c.line).size());
    kstest::writeFile(dir_ / "kestal.cfg", without);
    Result r = callAt("1999-03-05 12:00:00");
    EXPECT_EQ(r.code, 15) << c.line;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
  }
}

TEST_F(KestalCall, DeletesTheRequestListWhenTold) {
  std::string cfg = kstest::readFile(dir_ / "kestal.cfg");
  kstest::writeFile(dir_ / "kestal.cfg", cfg + "DELREQUESTLIST 1\n");
  for (int run = 0; run < 2; ++run) {
    kstest::writeFile(dir_ / "call.req", "FILES\n");
    Result r = callAt("1999-03-05 12:00:00");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Remove   call.req\n\n\nDas war's...\n"), std::string::npos);
    EXPECT_FALSE(kstest::fileExists(dir_ / "call.req"));
  }
  std::string text = log();
  size_t first = text.find(" - Remove: call.req\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(text.find(" - Remove: call.req\n", first + 1), std::string::npos);
}

// A call that cannot use kestal.usr goes on with the default record; the log says so, as
// the console of a call started by a mailer is read by nobody.
TEST_F(KestalCall, ACallerDatabaseTheCallCannotUseIsLogged) {
  mkdir((dir_ / "kestal.usr").c_str(), 0755);
  Result r = callAt("1999-03-05 12:00:00");
  EXPECT_EQ(r.code, 0) << r.out;
  std::string text = log();
  EXPECT_NE(text.find("! 05.03.99 12:00:00 - (kestal.usr) Datei kestal.usr kann nicht angelegt "
                      "werden\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("! 05.03.99 12:00:00 - (kestal.usr) Derzeit keine Statistikerg\x84nzung "
                      "m\x94glich\n"),
            std::string::npos)
      << text;
}

TEST_F(KestalCall, BinkdTaskArgumentSetsTaskAndMarks) {
  kstest::writeFile(dir_ / "kestal.cfg",
                    "LOGFILE k@TASK.log\nPKTPATH out\nADDRESS * 2:246/1\nPASSWORDFILE NEIN\n"
                    "TWITTEMPLATE noreq.txt\nTWITNAME HANS\nMAILER BINKLEY\n");
  Result r = runKestal(dir_, "call.srf 3binkd");
  EXPECT_EQ(r.code, 5);
  EXPECT_EQ(kstest::readFile(dir_ / "call.rsp").substr(0, 1), "-");
  std::string log3 = kstest::readFile(dir_ / "K3.LOG");
  EXPECT_NE(log3.find(" - Twituser\n"), std::string::npos);
  // Without a MAILER line the binkd task argument changes nothing: the mark stays "^".
  kstest::writeFile(dir_ / "kestal.cfg",
                    "LOGFILE k@TASK.log\nPKTPATH out\nADDRESS * 2:246/1\nPASSWORDFILE NEIN\n"
                    "TWITTEMPLATE noreq.txt\nTWITNAME HANS\n");
  std::remove((dir_ / "call.rsp").c_str());
  EXPECT_EQ(runKestal(dir_, "call.srf 3BINKD").code, 5);
  EXPECT_EQ(kstest::readFile(dir_ / "call.rsp").substr(0, 1), "^");
}

// A configuration named by the option or by KESTAL_CONFIG: the call runs in its directory
// as if started there (log, response list and relative paths beside it), with the SRIF
// named from where kestal was started.
TEST_F(KestalCall, ConfigurationNamedByTheOptionOrTheEnvironment) {
  const std::string elsewhere = dir_ / "elsewhere";
  mkdir(elsewhere.c_str(), 0755);
  const std::string cfg = dir_ / "kestal.cfg";
  const std::string clock = "LANG=C LC_ALL=C faketime -f '1999-03-05 12:00:00'";
  struct Case {
    std::string args;
    std::string env;
  } cases[] = {
      {"-c '" + cfg + "' ../call.srf 1", ""},
      {"--config '" + cfg + "' ../call.srf 1", ""},
      {"'--config=" + cfg + "' ../call.srf 1", ""},
      {"../call.srf 1", "KESTAL_CONFIG='" + cfg + "' "},
      {"-c ../kestal.cfg ../call.srf 1", "KESTAL_CONFIG=/nonexistent/kestal.cfg "},
  };
  for (const Case& c : cases) {
    std::remove((dir_ / "KESTAL.LOG").c_str());
    std::remove((dir_ / "call.rsp").c_str());
    Result r = runIn(elsewhere, KESTAL_BIN_DIR "/kestal", c.args, c.env + clock);
    EXPECT_EQ(r.code, 0) << c.args << "\n" << r.out;
    EXPECT_NE(log().find(" - Kestal V1.12l Gamma End\n"), std::string::npos) << c.args;
    EXPECT_TRUE(kstest::fileExists(dir_ / "call.rsp")) << c.args;
    EXPECT_TRUE(kstest::filesIn(elsewhere).empty()) << c.args;
  }
  // The test of the configuration the same way.
  Result test = runIn(elsewhere, KESTAL_BIN_DIR "/kestal", "-c ../kestal.cfg cfg", clock);
  EXPECT_NE(test.out.find("\nTeste kestal.cfg mit Task 1\n"), std::string::npos) << test.out;
  EXPECT_EQ(test.out.find("Ich kann die Datei"), std::string::npos) << test.out;
}

TEST_F(KestalCall, TabsSeparateKeywordAndValue) {
  // binkd sends only lines marked "+" or "-"; the marks need the MAILER line.
  kstest::writeFile(dir_ / "kestal.cfg",
                    "LOGFILE\tkestal.log\nPKTPATH\tout\nADDRESS\t*\t2:246/1\n"
                    "PASSWORDFILE\tNEIN\nKSHEADER\thead.txt\nKSFOOTER\tfoot.txt\n"
                    "HDMAININDEX\thd.idx\nHDMAINPATHINDEX\thd.pth\nHDMAINDESCINDEX\thd.dsc\n"
                    "MAILER\tBINKD\nMAGIC\tFILES\tfiles.lst\n");
  kstest::writeFile(dir_ / "files.lst", "list\n");
  kstest::writeFile(dir_ / "call.req", "FILES\n");
  Result r = runKestal(dir_, "call.srf 1BINKD");
  EXPECT_EQ(r.code, 0);
  std::string response = kstest::readFile(dir_ / "call.rsp");
  size_t file = response.find("/files.lst\n");
  ASSERT_NE(file, std::string::npos) << response;
  EXPECT_EQ(response[response.rfind('\n', file) + 1], '+') << response;
  for (size_t at = 0; at < response.size(); at = response.find('\n', at) + 1)
    EXPECT_TRUE(response[at] == '+' || response[at] == '-') << response;
}

namespace {

// A configuration that passes the test, with every file and directory it names.
const char* const kGoodConfiguration =
    "DRIVE C: .\n"                   // 1
    "LOGFILE C:\\LOG\\K.LOG\n"       // 2
    "PKTPATH C:\\OUT\n"              // 3
    "TEMPDIR C:\\TMP\n"              // 4
    "MAILER BINKLEY\n"               // 5
    "ADDRESS * 2:246/1\n"            // 6
    "PASSWORDFILE C:\\PW.TXT\n"      // 7
    "KSHEADER C:\\HEAD.TXT\n"        // 8
    "HDMAININDEX C:\\IDX\\HD.IDX\n"  // 9
    "HDMAINPATHINDEX C:\\IDX\\HD.PTH\n"
    "HDMAINDESCINDEX C:\\IDX\\HD.DSC\n"
    "MAGIC FILES C:\\FILES.LST\n"           // 12
    "SERVICE STATUS C:\\BIN\\STATUS.SH\n"   // 13
    "KSFOOTER C:\\FOOT.TXT\n";             // 14

void makeGoodSystem(const TempDir& dir) {
  for (const char* sub : {"log", "out", "tmp", "idx", "bin"}) mkdir((dir / sub).c_str(), 0755);
  for (const char* name :
       {"pw.txt", "head.txt", "foot.txt", "idx/hd.idx", "idx/hd.pth", "idx/hd.dsc", "files.lst"})
    kstest::writeFile(dir / name, "");
  kstest::writeFile(dir / "bin/status.sh", "#!/bin/sh\n");
  chmod((dir / "bin/status.sh").c_str(), 0755);
  kstest::writeFile(dir / "kestal.cfg", kGoodConfiguration);
}

std::string announcements(int lines) {
  std::string text = banner() + "\n\nTeste kestal.cfg mit Task 1\n\n";
  for (int i = 0; i < lines; ++i) text += "\nPr\x81" "fe Zeile " + std::to_string(i);
  return text;
}

TEST(KestalCheck, AGoodConfigurationPassesAsBefore) {
  TempDir dir;
  makeGoodSystem(dir);
  Result r = runKestal(dir, "CFG");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, announcements(14) + "\n\nScheinbar alles ok...\n");
}

// kestal.cfg is read once, for the language of the banner and for the run alike.
TEST(KestalCheck, TheConfigurationIsReadOnce) {
  if (!kstest::canCountOpens()) GTEST_SKIP() << "strace missing";
  TempDir dir;
  makeGoodSystem(dir);
  Result r = runIn(dir.path(), kstest::countingOpens(KESTAL_BIN_DIR "/kestal"), "CFG");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, announcements(14) + "\n\nScheinbar alles ok...\n");
  EXPECT_EQ(kstest::opensOf(dir, "kestal.cfg"), 1);
}

// A call on a tree whose configuration names every path as it is on disk looks each
// configured path up once: ten files sent, with their TIC files and the report, cost a
// bounded number of path lookups (about 450 when every path was looked up name by name on
// every use).
constexpr int kMaxPathStatsOfTenFileCall = 140;

TEST(KestalPaths, ConfiguredPathsAreLookedUpOnce) {
  if (!kstest::canCountOpens()) GTEST_SKIP() << "strace missing";
  TempDir dir;
  for (const char* sub : {"files", "files/area", "out", "idx", "log", "tmp", "in", "templates"})
    mkdir((dir / sub).c_str(), 0755);
  std::string list, requests;
  for (int i = 1; i <= 10; ++i) {
    std::string number = std::to_string(i);
    kstest::writeFile(dir / ("files/area/file" + number + ".zip"), std::string(100, 'x'));
    list += "FILE" + number + ".ZIP Datei\r\n";
    requests += "FILE" + number + ".ZIP\r\n";
  }
  kstest::writeFile(dir / "files/area/files.bbs", list);
  kstest::writeFile(dir / "in/call.req", requests);
  kstest::writeFile(dir / "templates/header.txt", "Hallo @YOURNAME\n");
  kstest::writeFile(dir / "templates/footer.txt", "@ESFILES\n");
  kstest::writeFile(dir / "passwords.txt", "secret 2:246/13\n");
  const std::string index = "HDMAININDEX " + dir / "idx/hd.idx\nHDMAINPATHINDEX " +
                            dir / "idx/hd.pth\nHDMAINDESCINDEX " + dir / "idx/hd.dsc\n";
  kstest::writeFile(dir / "ksutil.cfg",
                    index + "HD A " + dir / "files/area " + dir / "files/area/files.bbs\n");
  kstest::writeFile(dir / "kestal.cfg",
                    "LOGFILE " + dir / "log/kestal@TASK.log\nREQUESTFILES " +
                        dir / "log/reqfiles.log\nTEMPDIR " + dir / "tmp\nPKTPATH " +
                        dir / "out\nADDRESS * 2:246/1\nPASSWORDFILE " + dir / "passwords.txt" +
                        "\nKSHEADER " + dir / "templates/header.txt\nKSFOOTER " +
                        dir / "templates/footer.txt\nPLIMITFILES * 100\n" + index);
  kstest::writeFile(dir / "call.srf",
                    "Sysop Caller\nAKA 2:246/13\nBaud 115200\nRequestList " + dir / "in/call.req" +
                        "\nResponseList " + dir / "in/call.rsp\nRemoteStatus PROTECTED\n");
  ASSERT_EQ(runIn(dir.path(), KESTAL_BIN_DIR "/ksutil", "-H").code, 0);
  Result r = runIn(dir.path(), kstest::countingStats(KESTAL_BIN_DIR "/kestal"), "call.srf 1");
  EXPECT_EQ(r.code, 0) << r.out;
  std::string response = kstest::readFile(dir / "in/call.rsp");
  for (int i = 1; i <= 10; ++i)
    EXPECT_NE(response.find(dir / ("files/area/file" + std::to_string(i) + ".zip\n")),
              std::string::npos) << response;
  EXPECT_LE(kstest::pathStatsOf(dir), kMaxPathStatsOfTenFileCall);
}

// A configuration without the keywords every call needs does not pass: an empty one
// names all of them.
TEST(KestalCheck, AnEmptyConfigurationDoesNotPass) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.cfg", "");
  Result r = runKestal(dir, "CFG");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, announcements(0) + "\n" + missingKeywords(1) +
                       "\n\n5 Fehler in der kestal.cfg gefunden !\n");
}

TEST(KestalCheck, BrokenConfigurationsAreNamedLineByLine) {
  struct Case {
    const char* what;
    std::string added;  // lines after the good ones, from line 15 on
    std::function<void(const TempDir&)> change;
    std::vector<std::string> found;
    bool permissions = false;  // root may do anything: skipped as root
    const char* log = "log/K.LOG";  // the log with the begin and the end line
  } cases[] = {
      {"misspelt keyword", "PKTPTH C:\\OUT\n", nullptr,
       {"Zeile 15: Unbekanntes Schl\x81sselwort PKTPTH"}},
      {"tab after the keyword", "MAILER\tBINKD\nMAGIC\tNEWS\tC:\\FILES.LST\n", nullptr, {}},
      {"missing magic target", "MAGIC NEW C:\\NEW.LST\n", nullptr,
       {"Zeile 15: MAGIC: Datei ./NEW.LST fehlt"}},
      {"missing index files", "",
       [](const TempDir& d) {
         std::remove((d / "idx/hd.pth").c_str());
         std::remove((d / "idx/hd.dsc").c_str());
       },
       {"Zeile 10: HDMAINPATHINDEX: Datei ./idx/HD.PTH fehlt (ksutil -H legt sie an)",
        "Zeile 11: HDMAINDESCINDEX: Datei ./idx/HD.DSC fehlt (ksutil -H legt sie an)"}},
      {"missing CD directory", "DRIVE D: /nonexistent/cdrom\nCDMAININDEX D:\\CD.IDX\n", nullptr,
       {"Zeile 15: DRIVE: Verzeichnis /nonexistent/cdrom fehlt",
        "Zeile 16: CDMAININDEX: Datei /nonexistent/cdrom/CD.IDX fehlt (ksutil -C legt sie an)"}},
      {"drive line after its use: the run reads the index with every line read",
       "CDMAININDEX D:\\CD.IDX\nDRIVE D: ./cd\n",
       [](const TempDir& d) {
         mkdir((d / "cd").c_str(), 0755);
         kstest::writeFile(d / "cd/cd.idx", "");
       },
       {}},
      {"paths as written: a missing directory below one that the disk has in its own case",
       "PKTPATH C:\\Spool\\outbound\n",
       [](const TempDir& d) { mkdir((d / "spool").c_str(), 0755); },
       {"Zeile 15: PKTPATH: Verzeichnis ./spool/outbound/ fehlt"}},
      {"second log", "LOGFILE C:\\LOG\\OTHER.LOG\n", nullptr,
       {"Zeile 15: LOGFILE: steht schon in Zeile 2, die erste Logdatei bekommt keine End-Zeile"},
       false, "log/OTHER.LOG"},
      {"not a number", "MINSPEED 24OO\nULIMITFILES * 5\n", nullptr,
       {"Zeile 15: MINSPEED: 24OO ist keine Zahl"}},
      {"service not executable", "",
       [](const TempDir& d) { chmod((d / "bin/status.sh").c_str(), 0644); },
       {"Zeile 13: SERVICE: ./bin/status.sh ist kein ausf\x81hrbares Programm"}},
      {"not-found program and its list directory missing",
       "FILEPROBEXTERN C:\\BIN\\gone.sh C:\\NOLIST\\nf.lst\nFILEPROBEXTERN kestal-no-such-program\n",
       nullptr,
       {"Zeile 15: FILEPROBEXTERN: Programm ./bin/gone.sh fehlt",
        "Zeile 15: FILEPROBEXTERN: Verzeichnis ./NOLIST/ fehlt",
        "Zeile 16: FILEPROBEXTERN: Programm kestal-no-such-program fehlt"}},
      {"semaphore directory missing", "FILEPROBSEM C:\\NOSEM\\KESTAL.SEM\n", nullptr,
       {"Zeile 15: FILEPROBSEM: Verzeichnis ./NOSEM/ fehlt"}},
      {"not-found handling in place",
       "FILEPROBEXTERN C:\\BIN\\STATUS.SH C:\\TMP\\nf.lst\nFILEPROBEXTERN sh\n"
       "FILEPROBSEM C:\\OUT\\KESTAL.SEM\n",
       nullptr, {}},
      {"binkd without a password file: a warning, the test passes",
       "MAILER BINKD\nPASSWORDFILE NEIN\n", nullptr,
       {"Zeile 16: Warnung: PASSWORDFILE: NEIN mit MAILER BINKD (Zeile 15): binkd nennt kein "
        "Sitzungspasswort, die Berichte an gesch\x81tzte Anrufer gehen ohne Paketpasswort hinaus"}},
      {"binkd deletes the request list itself: a warning, the test passes",
       "MAILER BINKD\nDELREQUESTLIST *\n", nullptr,
       {"Zeile 16: Warnung: DELREQUESTLIST: mit MAILER BINKD (Zeile 15): binkd l\x94scht die "
        "Requestliste selbst und meldet sonst bei jedem Anruf einen Fehler, die Zeile streichen"}},
      {"OS/2 script as the not-found program", "FILEPROBEXTERN C:\\BIN\\NOTFOUND.CMD\n",
       [](const TempDir& d) {
         // Copied from the OS/2 disk with the execute bits every file had there.
         kstest::writeFile(d / "bin/notfound.cmd", "/* REXX */\r\n");
         chmod((d / "bin/notfound.cmd").c_str(), 0755);
       },
       {"Zeile 15: FILEPROBEXTERN: ./bin/notfound.cmd ist kein ausf\x81hrbares Programm"}},
      {"caller database that is no file", "",
       [](const TempDir& d) { mkdir((d / "kestal.usr").c_str(), 0755); },
       {"Zeile 15: kestal.usr ist keine Datei"}},
      {"caller database the user cannot write", "",
       [](const TempDir& d) {
         kstest::writeFile(d / "kestal.usr", "");
         chmod((d / "kestal.usr").c_str(), 0444);
       },
       {"Zeile 15: Datei kestal.usr ist nicht les- und beschreibbar: Anrufe bekommen die "
        "USER-Vorgaben und werden nicht gez\x84hlt"},
       true},
      {"unwritable packet directory", "",
       [](const TempDir& d) { chmod((d / "out").c_str(), 0555); },
       {"Zeile 3: PKTPATH: Verzeichnis ./out/ ist nicht beschreibbar"}, true},
  };
  for (const Case& c : cases) {
    if (c.permissions && geteuid() == 0) continue;
    TempDir dir;
    makeGoodSystem(dir);
    kstest::writeFile(dir / "kestal.cfg", kGoodConfiguration + c.added);
    if (c.change) c.change(dir);
    int lines = 14 + static_cast<int>(std::count(c.added.begin(), c.added.end(), '\n'));
    std::string expected = announcements(lines);
    if (!c.found.empty()) expected += "\n";
    size_t errors = 0;
    for (const std::string& line : c.found) {
      expected += "\n" + line;
      if (line.find(": Warnung: ") == std::string::npos) ++errors;
    }
    if (errors == 0)
      expected += "\n\nScheinbar alles ok...\n";
    else
      expected += "\n\n" + std::to_string(errors) + " Fehler in der kestal.cfg gefunden !\n";
    Result r = runKestal(dir, "CFG");
    EXPECT_EQ(r.code, errors == 0 ? 0 : 1) << c.what;
    EXPECT_EQ(r.out, expected) << c.what;
    // Begin and end line of the test, whatever it found.
    std::string log = kstest::readFile(dir / c.log);
    EXPECT_NE(log.find(" - Kestal V1.12l Gamma Begin\n"), std::string::npos) << c.what;
    EXPECT_NE(log.find(" - Kestal V1.12l Gamma End\n"), std::string::npos) << c.what;
    chmod((dir / "out").c_str(), 0755);
  }
}

}  // namespace

namespace {

// An English locale whose console bytes stay unconverted (LC_CTYPE C), so that the
// expectations are the program's own bytes.
const char* const kEnglishLocale =
    "-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=en_US.UTF-8 LC_CTYPE=C";

const std::string kEnglishUsage =
    "\n\nUsage e.g.: Kestal C:\\binkley\\%1 Task\n(where %1 is the mailer's SRIF file and"
    "\nTask is the task number)\n\n\nor\n\nUsage: Kestal CFG\nto test kestal.cfg\n\n";

TEST(KestalLanguage, UsageFollowsTheLocaleUnlessTheConfigurationSetsIt) {
  TempDir dir;
  struct Case {
    const char* env;
    const char* cfg;  // nothing written when null
    std::string out;
  } cases[] = {
      {kEnglishLocale, nullptr, banner() + kEnglishUsage},
      {"-u LC_ALL -u LC_MESSAGES LANGUAGE=en LANG=de_DE.UTF-8 LC_CTYPE=C", nullptr,
       banner() + kEnglishUsage},
      {"LANG=C LC_ALL=C", "LANGUAGE en\n", banner() + kEnglishUsage},
      {kEnglishLocale, "LANGUAGE de\n", banner() + kUsage},
      {kEnglishLocale, "LANGUAGE xx\n", banner() + kUsage},
  };
  for (const Case& c : cases) {
    std::remove((dir / "kestal.cfg").c_str());
    if (c.cfg) kstest::writeFile(dir / "kestal.cfg", c.cfg);
    Result r = runKestal(dir, "", c.env);
    EXPECT_EQ(r.code, 0) << c.env;
    EXPECT_EQ(r.out, c.out) << c.env << " " << (c.cfg ? c.cfg : "");
  }
}

TEST(KestalLanguage, HelpInEnglish) {
  TempDir dir;
  Result r = runKestal(dir, "--help", kEnglishLocale);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.substr(banner().size()),
            "\n\nUsage: kestal [-c FILE] SRIF-FILE TASK\n"
            "       kestal [-c FILE] CFG\n"
            "       kestal -h\n"
            "\ne.g. in binkd.cfg:\n"
            "  exec \"/usr/bin/kestal -c /var/lib/kestal/kestal.cfg *S 1BINKD\" *.req\n"
            "\n  SRIF-FILE          the mailer's SRIF file (binkd: *S)\n"
            "  TASK               the task number, with BINKD (1BINKD) in binkd mode\n"
            "  CFG                tests the configuration\n"
            "  -c, --config FILE  reads FILE instead of kestal.cfg in the current directory\n"
            "                     (without -c: the environment variable KESTAL_CONFIG) and runs\n"
            "                     in its directory: kestal.usr and relative paths are found\n"
            "                     there\n"
            "  -h, --help         shows this text\n\n");
}

// LANGUAGE names a language, never a path: a catalog reached through ".." is not read,
// and the test names the value.
TEST(KestalLanguage, ALanguageThatIsAPathIsRefused) {
  TempDir dir;
  std::string kestal = kestalWithOwnCatalogs(dir.path());
  compileCatalog(dir / "elsewhere",
                 "msgid \"\\n\\nTeste kestal.cfg mit Task 1\\n\\n\"\nmsgstr \"\\n\\nFOREIGN\\n\\n\"\n");
  kstest::runCommand("mkdir -p '" + (dir / "run") + "'");
  // From dir/bin/../share/locale, "../../elsewhere" is dir/elsewhere.
  kstest::writeFile(dir / "run/kestal.cfg", "LANGUAGE ../../elsewhere\n");
  Result r = runIn(dir / "run", kestal, "CFG");
  EXPECT_EQ(r.out.find("FOREIGN"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nZeile 1: LANGUAGE: ../../elsewhere ist kein Sprachname (z.B. en oder "
                       "en_GB)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.code, 1);
}

// Only a regular file is a catalog: a directory or a pipe in its place leaves kestal
// German, at once (a pipe without a writer would block a reader for good).
TEST(KestalLanguage, ACatalogThatIsNoFileIsNotRead) {
  for (const char* make : {"mkdir", "mkfifo"}) {
    TempDir dir;
    std::string kestal = kestalWithOwnCatalogs(dir.path());
    std::string catalogDir = dir / "share/locale/en/LC_MESSAGES";
    kstest::runCommand("mkdir -p '" + catalogDir + "' && " + make + " '" + catalogDir +
                       "/kestal.mo'");
    kstest::writeFile(dir / "kestal.cfg", "LANGUAGE en\n");
    Result r = runIn(dir.path(), "timeout 10 " + kestal, "", "LANG=C LC_ALL=C");
    EXPECT_EQ(r.code, 0) << make;
    EXPECT_EQ(r.out, banner() + kUsage) << make;
  }
}

// The configuration test speaks the language of LANGUAGE from its first line on, though
// the keyword stands last; console and log, byte for byte.
TEST(KestalLanguage, ConfigurationTestInTheLanguageOfTheKeyword) {
  if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "faketime missing";
  const std::string lines = "LOGFILE kestal.log\nMINSPEED 24OO\nMAGICINCLUDE missing.inc\n";
  const std::string english =
      banner() + "\n\nTesting kestal.cfg with task 1\n\n"
      "\nChecking line 0\nChecking line 1\nChecking line 2"
      "\nErr: 33. Cannot open the file MISSING.INC !?!\n\nChecking line 3"
      "\n\nLine 2: MINSPEED: 24OO is not a number"
      "\nLine 3: MAGICINCLUDE: File missing.inc is missing" +
      missingKeywords(5, true) + "\n\n7 errors found in kestal.cfg !\n";
  const std::string german =
      banner() + "\n\nTeste kestal.cfg mit Task 1\n\n"
      "\nPr\x81" "fe Zeile 0\nPr\x81" "fe Zeile 1\nPr\x81" "fe Zeile 2"
      "\nErr: 33. Ich kann die Datei MISSING.INC nicht oeffnen !?!\n\nPr\x81" "fe Zeile 3"
      "\n\nZeile 2: MINSPEED: 24OO ist keine Zahl"
      "\nZeile 3: MAGICINCLUDE: Datei missing.inc fehlt" +
      missingKeywords(5) + "\n\n7 Fehler in der kestal.cfg gefunden !\n";
  const std::string begin = "+ 02.03.26 10:00:00 - Kestal V1.12l Gamma Begin\n";
  const std::string end = "+ 02.03.26 10:00:00 - Kestal V1.12l Gamma End\n\n";
  struct Case {
    const char* locale;
    const char* language;
    std::string out, log;
  } cases[] = {
      {"LC_ALL=C", "LANGUAGE en", english,
       begin + "! 02.03.26 10:00:00 - File error code:  33\n" + end},
      {kEnglishLocale, "LANGUAGE de", german,
       begin + "! 02.03.26 10:00:00 - Datei-Fehler-Nr:  33\n" + end},
      {"LC_ALL=C", "LANGUAGE de", german,
       begin + "! 02.03.26 10:00:00 - Datei-Fehler-Nr:  33\n" + end},
  };
  for (const Case& c : cases) {
    TempDir dir;
    kstest::writeFile(dir / "kestal.cfg", lines + c.language + "\n");
    Result r = runKestal(dir, "CFG",
                         std::string(c.locale) + " faketime -f '2026-03-02 10:00:00'");
    EXPECT_EQ(r.code, 1) << c.locale << " " << c.language;
    EXPECT_EQ(r.out, c.out) << c.locale << " " << c.language;
    EXPECT_EQ(kstest::readFile(dir / "KESTAL.LOG"), c.log) << c.locale << " " << c.language;
  }
}

}  // namespace
