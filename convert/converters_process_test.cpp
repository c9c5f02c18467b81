// PB2KST2 and CON2KST2 run as real processes on FILECFG.PRO and FAREAS.DAT files built
// here from the record offsets: console bytes, exit codes and the area list byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "tests/run_command.h"
#include "tests/linked_file.h"
#include "tests/temp_dir.h"

namespace {

using kstest::filesIn;

using kstest::CommandResult;
using kstest::fileExists;
using kstest::readFile;
using kstest::TempDir;
using kstest::writeFile;

std::string quoted(const std::string& words) {
  std::string out;
  std::istringstream in(words);
  std::string word;
  while (in >> word) out += " '" + word + "'";
  return out;
}

// Runs the program in dir; environment holds assignments, PB and CONCORD are unset first.
// Arguments and assignments are blank-separated words, each passed as it stands.
// before is a shell command run first (a ulimit).
CommandResult run(const TempDir& dir, const std::string& program, const std::string& args,
                  const std::string& environment = "", const std::string& before = "true") {
  std::string command = "cd '" + dir.path() + "' && " + before +
                        " && env -u PB -u CONCORD LANG=C LC_ALL=C" +
                        quoted(environment) + " " KESTAL_BIN_DIR "/" + program + quoted(args) +
                        " 2>&1";
  return kstest::runCommand(command);
}

void put(std::string& record, size_t offset, const std::string& bytes) {
  record.replace(offset, bytes.size(), bytes);
}

std::string proBoardRecord(const std::string& name, const std::string& list,
                           const std::string& directory, unsigned char kind) {
  std::string record(266, '\0');
  put(record, 0, name);
  put(record, 80, list);
  put(record, 160, directory);
  record[246] = static_cast<char>(kind);
  record[250] = 'x';  // bytes the converter does not read
  return record;
}

std::string pascal(const std::string& text) { return static_cast<char>(text.size()) + text; }

std::string concordRecord(const std::string& name, const std::string& directory,
                          const std::string& list) {
  std::string record(391, '\0');
  put(record, 8, pascal(name));
  put(record, 160, pascal(directory));
  put(record, 311, pascal(list));
  return record;
}

std::string progress(const char* pass, int number, const std::string& name) {
  return std::string("  Process ") + pass + ": \033[1m" + std::to_string(number) + " - " + name +
         "\033[K\033[0m\r";
}

const std::string kPbStart = "\033[2J\nPB2KST2 - Converting Util ProBoard to Kestal\n";
const std::string kPbUsage =
    "\n Use: PB2KST2 <Ausgabedatei> <ProBoard-Path>\n\n\n"
    " <Ausgabeidatei> = Geben Sie hier die Ausgabedatei an\n"
    " <ProBoard-Path> = Vollst\x84ndige Pathangabe zum Proboardsystemverz.\n"
    "                   Alternativ k\x94nnen Sie auch in die Variable:\n"
    "                   \xEFSET PB=X:\\PATH\xEF angeben.\n"
    " Beispiel:\n\n"
    "           PB2KST2 C:\\KESTAL\\AREAS.TXT C:\\PB\n\n";
const std::string kConStart = "\033[2J\nCON2KST2 - Converting Util Concord to Kestal\n";
const std::string kConUsage =
    "\n Use: CON2KST2 <Ausgabedatei> <Concorde-Path>\n\n\n"
    " <Ausgabeidatei> = Geben Sie hier die Ausgabedatei an\n"
    " <Concord-Path>  = Vollst\x84ndige Pathangabe zum Concordsystemverz.\n"
    "                   Alternativ k\x94nnen Sie auch in die Variable:\n"
    "                   \xEFSET CONCORD=X:\\PATH\xEF benutzen.\n"
    " Beispiel:\n\n"
    "           CON2KST2 C:\\KESTAL\\AREAS.TXT C:\\CONCORD\n\n";

const std::string kPbEnglishUsage =
    "\n Use: PB2KST2 <Output-File> <ProBoard-Path>\n\n\n"
    " <Output-File>   = Name of the output file (the area list)\n"
    " <ProBoard-Path> = Full path of the ProBoard system directory.\n"
    "                   Instead you can also set the variable:\n"
    "                   \xEFSET PB=X:\\PATH\xEF\n"
    " Example:\n\n"
    "           PB2KST2 C:\\KESTAL\\AREAS.TXT C:\\PB\n\n";
const std::string kConEnglishUsage =
    "\n Use: CON2KST2 <Output-File> <Concord-Path>\n\n\n"
    " <Output-File>   = Name of the output file (the area list)\n"
    " <Concord-Path>  = Full path of the Concord system directory.\n"
    "                   Instead you can also set the variable:\n"
    "                   \xEFSET CONCORD=X:\\PATH\xEF\n"
    " Example:\n\n"
    "           CON2KST2 C:\\KESTAL\\AREAS.TXT C:\\CONCORD\n\n";

TEST(ConverterProcess, UsageWithoutArgumentOrDirectory) {
  TempDir dir;
  struct Case {
    const char* program;
    const char* args;
    const char* environment;
    std::string out;
  } cases[] = {
      {"PB2KST2", "", "PB=/tmp", kPbStart + kPbUsage},
      {"PB2KST2", "areas.txt", "", kPbStart + kPbUsage},
      {"PB2KST2", "areas.txt", "PB=", kPbStart + kPbUsage},
      {"CON2KST2", "", "CONCORD=/tmp", kConStart + kConUsage},
      {"CON2KST2", "areas.txt", "PB=/tmp", kConStart + kConUsage},
  };
  for (const Case& c : cases) {
    CommandResult r = run(dir, c.program, c.args, c.environment);
    EXPECT_EQ(r.code, 0) << c.program << " " << c.args;
    EXPECT_EQ(r.out, c.out) << c.program << " " << c.args;
    EXPECT_FALSE(fileExists(dir / "areas.txt"));
  }
  // The console shows code page 850 as UTF-8 in a UTF-8 locale.
  CommandResult r = run(dir, "PB2KST2", "", "LC_ALL=C.UTF-8");
  EXPECT_NE(r.out.find("Vollst\xC3\xA4ndige"), std::string::npos);
  EXPECT_NE(r.out.find("\xC2\xB4SET PB=X:\\PATH\xC2\xB4"), std::string::npos);
}

TEST(ConverterProcess, MissingSourceKeepsTheAreaList) {
  TempDir dir;
  writeFile(dir / "areas.txt", "HD A C:\\OLD OLD.BBS\r\n\r\n");
  CommandResult r = run(dir, "PB2KST2", "areas.txt " + dir.path() + "/nopb");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out,
            kPbStart + " Konnte FILECFG.PRO im Verz: " + dir.path() + "/nopb\\ nicht finden !\n\n");
  EXPECT_EQ(readFile(dir / "areas.txt"), "HD A C:\\OLD OLD.BBS\r\n\r\n");
  r = run(dir, "CON2KST2", "out.txt", "CONCORD=" + dir.path() + "/nocon\\");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, kConStart + " Konnte FAREAS.DAT im Verz: " + dir.path() +
                       "/nocon\\ nicht finden !\n\n");
  EXPECT_FALSE(fileExists(dir / "out.txt"));
  EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"areas.txt"});
}

TEST(ConverterProcess, AWriteFailureKeepsTheAreaList) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 20; ++i)
    source += proBoardRecord("A", "A.BBS", "C:\\" + std::string(80, 'D'), 0);
  writeFile(dir / "FILECFG.PRO", source);
  writeFile(dir / "areas.txt", "old");
  // A file size limit of 1024 bytes: 20 lines of 93 bytes do not fit.
  CommandResult r = run(dir, "PB2KST2", "areas.txt " + dir.path(), "", "ulimit -f 1");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find(" Fehler beim Schreiben von areas.txt !\n\n"), std::string::npos) << r.out;
  EXPECT_EQ(readFile(dir / "areas.txt"), "old");
  EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"FILECFG.PRO", "areas.txt"}));
}

TEST(ConverterProcess, ProBoardAreasHardDiskFirstThenCd) {
  TempDir dir;
  writeFile(
      dir / "filecfg.pro",
      proBoardRecord("Utils", "C:\\PB\\UTILS.BBS", "C:\\FILES\\UTILS", 0) +
          proBoardRecord("Disc One", "D:\\FILES.BBS", "D:\\", 1) +
          proBoardRecord("No dir", "X.BBS", "", 0) +
          proBoardRecord("Strange", "S.BBS", "C:\\S", 2) +
          proBoardRecord("My Games", "c:\\pb\\games.bbs", "C:\\MY GAMES", 0) +
          proBoardRecord(std::string(80, 'N'), std::string(80, 'L'), std::string(86, 'D'), 1));
  const std::string areaList =
      "HD A C:\\FILES\\UTILS C:\\PB\\UTILS.BBS\r\n"
      "HD A C:\\MY GAMES c:\\pb\\games.bbs\r\n"
      "CD A D:\\ D:\\FILES.BBS\r\n"
      "CD A " +
      std::string(86, 'D') + " " + std::string(80, 'L') +
      "\r\n"
      "\r\n";
  const std::string console = kPbStart + "\n" + progress("HD", 1, "Utils") +
                              progress("HD", 5, "My Games") + "\n" + progress("CD", 2, "Disc One") +
                              progress("CD", 6, std::string(80, 'N')) + "\n\nDone.\n\n";
  // The directory from the argument, with or without its backslash, or from PB.
  for (const std::string& args :
       {"areas.txt " + dir.path(), "areas.txt " + dir.path() + "\\", std::string("areas.txt")}) {
    CommandResult r = run(dir, "PB2KST2", args, "PB=" + dir.path());
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_EQ(r.out, console) << args;
    EXPECT_EQ(readFile(dir / "areas.txt"), areaList) << args;
  }
  // With two arguments PB is not looked at.
  CommandResult r =
      run(dir, "PB2KST2", "areas.txt " + dir.path() + "/elsewhere", "PB=" + dir.path());
  EXPECT_EQ(r.code, 1);
}

TEST(ConverterProcess, ConcordAreasWithLengthPrefixedTexts) {
  TempDir dir;
  std::string noDirectory = concordRecord("Empty", "", "E.BBS");
  noDirectory[161] = 'Z';  // bytes after a zero length byte do not count
  std::string damaged = concordRecord("Bad", "C:\\BAD", "");
  damaged[311] = static_cast<char>(80);  // one byte more than the record holds
  writeFile(dir / "FAREAS.DAT",
            concordRecord("Utils", "C:\\FILES\\UTILS", "C:\\CON\\UTILS.BBS") + noDirectory +
                damaged + concordRecord("No list", "C:\\NOLIST", "") +
                concordRecord("Full", std::string(150, 'D'), std::string(79, 'L')));
  CommandResult r = run(dir, "CON2KST2", "areas.txt", "CONCORD=" + dir.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, kConStart + "\n" + progress("HD", 1, "Utils") +
                       "  Satz 3: Textl\x84nge reicht \x81"
                       "ber das Satzende, nicht umgesetzt\033[K\n" +
                       progress("HD", 4, "No list") + progress("HD", 5, "Full") + "\n\nDone.\n\n");
  EXPECT_EQ(readFile(dir / "areas.txt"),
            "HD A C:\\FILES\\UTILS C:\\CON\\UTILS.BBS\r\n"
            "HD A C:\\NOLIST \r\n"
            "HD A " +
                std::string(150, 'D') + " " + std::string(79, 'L') + "\r\n\r\n");
}

TEST(ConverterProcess, SourcesWithoutAreasOrWithBrokenSize) {
  TempDir dir;
  writeFile(dir / "FILECFG.PRO", "");
  writeFile(dir / "FAREAS.DAT", concordRecord("", "", ""));
  CommandResult r = run(dir, "PB2KST2", "pb.txt " + dir.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, kPbStart + "\n\n\n\nDone.\n\n");
  EXPECT_EQ(readFile(dir / "pb.txt"), "\r\n");
  r = run(dir, "CON2KST2", "con.txt " + dir.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(readFile(dir / "con.txt"), "\r\n");

  writeFile(dir / "FILECFG.PRO", proBoardRecord("A", "A.BBS", "C:\\A", 0) + "xyz");
  writeFile(dir / "FAREAS.DAT", std::string(390, '\0'));
  r = run(dir, "PB2KST2", "pb.txt " + dir.path());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, kPbStart +
                       " FILECFG.PRO besteht nicht aus ganzen S\x84tzen zu 266 Bytes, "
                       "nichts umgesetzt !\n\n");
  EXPECT_EQ(readFile(dir / "pb.txt"), "\r\n");  // the list of the run before stays
  r = run(dir, "CON2KST2", "con.txt " + dir.path());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(readFile(dir / "con.txt"), "\r\n");

  r = run(dir, "PB2KST2", "nodir/pb.txt " + dir.path());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, kPbStart + " Kann die Ausgabedatei nodir/pb.txt nicht anlegen !\n\n");
}

TEST(ConverterProcess, TheAreaListKeepsItsLinkModeAndOwner) {
  TempDir dir;
  mkdir((dir / "real").c_str(), 0755);
  writeFile(dir / "FILECFG.PRO", proBoardRecord("Utils", "U.BBS", "C:\\U", 0));
  kstest::makeLinkedFile(dir / "real/areas.txt", "old", dir / "areas.txt", "real/areas.txt");
  CommandResult r = run(dir, "PB2KST2", "areas.txt " + dir.path());
  EXPECT_EQ(r.code, 0) << r.out;
  kstest::expectLinkModeAndOwnerKept(dir / "areas.txt", dir / "real/areas.txt");
  EXPECT_EQ(readFile(dir / "real/areas.txt"), "HD A C:\\U U.BBS\r\n\r\n");
  EXPECT_EQ(filesIn(dir / "real"), std::set<std::string>{"areas.txt"});

  // A pipe is never replaced.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  r = run(dir, "PB2KST2", "pipe " + dir.path());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, kPbStart + " Kann die Ausgabedatei pipe nicht anlegen !\n\n");
  struct stat st;
  ASSERT_EQ(stat((dir / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// An English locale: usage, messages and progress in English.
TEST(ConverterProcess, EnglishRuns) {
  TempDir dir;
  mkdir((dir / "pb").c_str(), 0755);
  mkdir((dir / "bad").c_str(), 0755);
  std::string damaged = concordRecord("Bad", "C:\\BAD", "");
  damaged[311] = static_cast<char>(80);
  writeFile(dir / "FAREAS.DAT", concordRecord("Utils", "C:\\U", "U.BBS") + damaged);
  writeFile(dir / "pb/FILECFG.PRO", proBoardRecord("Disc", "D:\\F.BBS", "D:\\", 1));
  writeFile(dir / "bad/FILECFG.PRO", "xyz");
  const std::string d = dir.path();
  struct Case {
    const char* program;
    std::string args;
    const char* before;
    int code;
    std::string out;
  } cases[] = {
      {"PB2KST2", "", "true", 0, kPbStart + kPbEnglishUsage},
      {"CON2KST2", "", "true", 0, kConStart + kConEnglishUsage},
      {"PB2KST2", "areas.txt " + d + "/nopb", "true", 1,
       kPbStart + " Could not find FILECFG.PRO in dir: " + d + "/nopb\\ !\n\n"},
      {"PB2KST2", "nodir/areas.txt " + d, "true", 2,
       kPbStart + " Cannot create output file nodir/areas.txt !\n\n"},
      {"PB2KST2", "areas.txt " + d + "/bad", "true", 2,
       kPbStart +
           " FILECFG.PRO is not made of whole records of 266 bytes, nothing converted !\n\n"},
      {"PB2KST2", "areas.txt " + d + "/pb", "ulimit -f 0", 2,
       kPbStart + "\n\n" + progress("CD", 1, "Disc") + " Error writing areas.txt !\n\n"},
      {"PB2KST2", "areas.txt " + d + "/pb", "true", 0,
       kPbStart + "\n\n" + progress("CD", 1, "Disc") + "\n\nDone.\n\n"},
      {"CON2KST2", "areas.txt " + d, "true", 0,
       kConStart + "\n" + progress("HD", 1, "Utils") +
           "  Record 2: text length reaches past the record end, not converted\033[K\n"
           "\n\nDone.\n\n"},
  };
  for (const Case& c : cases) {
    CommandResult r =
        run(dir, c.program, c.args, "LANGUAGE= LC_ALL= LC_CTYPE=C LANG=en_US.UTF-8", c.before);
    EXPECT_EQ(r.code, c.code) << c.program << " " << c.args;
    EXPECT_EQ(r.out, c.out) << c.program << " " << c.args;
  }
}

}  // namespace
