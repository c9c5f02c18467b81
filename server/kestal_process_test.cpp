// kestal run as a real process: command-line forms, console bytes, exit codes and logs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "tests/temp_dir.h"

namespace {

using kstest::TempDir;

struct Result {
  int code;
  std::string out;
};

// Runs kestal in dir with the arguments; LANG=C keeps the console bytes unconverted.
Result runKestal(const TempDir& dir, const std::string& args, const std::string& env = "LANG=C LC_ALL=C") {
  std::string command = "cd '" + dir.path() + "' && env " + env + " " KESTAL_BIN_DIR "/kestal " +
                        args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  Result result{-1, ""};
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  int status = pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string banner() {
  std::string title = " Kestal/2 V1.12l";
  title.resize(61, ' ');
  title += "(C) Kestal-Team";
  title.resize(79, ' ');
  return "\033[2J\033[44m" + title + "\033[40m\n" + std::string(79, '\xC4') + "\n";
}

const std::string kUsage =
    "\n\nAufruf z.B.: Kestal C:\\binkley\\%1 Task\n(dabei ist %1 die Srif-Datei des Mailers und"
    "\nTask die jeweilige Tasknummer)\n\n\noder\n\nAufruf: Kestal CFG\nzum Test der kestal.cfg\n\n";

TEST(KestalProcess, CommandLineForms) {
  TempDir dir;
  struct Case {
    const char* args;
    std::string out;
  } cases[] = {
      {"", banner() + kUsage},
      {"a b c", banner() + kUsage},
      {"SOMETHING", banner()},
  };
  for (const Case& c : cases) {
    Result r = runKestal(dir, c.args);
    EXPECT_EQ(r.code, 0) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  EXPECT_EQ(banner().size(), 4 + 5 + 79 + 5 + 1 + 79 + 1u);
}

TEST(KestalProcess, ConfigurationTestInLowerCase) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.cfg", "LOGFILE kestal.log\r\nSYSOP Test\r\n");
  Result r = runKestal(dir, "cfg");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, banner() + "\n\nTeste kestal.cfg mit Task 1\n\n\nPr\x81" "fe Zeile 0\nPr\x81"
                   "fe Zeile 1\n\nScheinbar alles ok...\n");
  std::string log = kstest::readFile(dir / "KESTAL.LOG");
  EXPECT_EQ(log.size(), 48u);
  EXPECT_EQ(log.substr(19), " - Kestal V1.12l Gamma Begin\n");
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
  EXPECT_EQ(r.code, 0);
  std::string err = "\nErr:33. Ich kann die Datei /NONEXISTENT/REQ.LOG nicht oeffnen !?!\n";
  std::string expected;
  for (int i = 1; i <= 10; ++i) {
    expected += err;
    if (i < 10) expected += "Versuch <" + std::to_string(i) + "> von <10> --->\n";
  }
  EXPECT_NE(r.out.find(expected + "\n\nScheinbar alles ok...\n"), std::string::npos);
  std::string log = kstest::readFile(dir / "K.LOG");
  EXPECT_NE(log.find(" - Datei-Fehler-Nr: 33 (KW: RequestFiles)\n"), std::string::npos);
}

}  // namespace
