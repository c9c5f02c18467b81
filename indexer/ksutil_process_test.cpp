// ksutil run as a real process: command-line forms, console bytes, exit codes and the
// index files byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <thread>

#include "common/index_files.h"
#include "tests/run_command.h"
#include "tests/linked_file.h"
#include "tests/open_count.h"
#include "tests/temp_dir.h"

namespace {

using kstest::filesIn;

using kstest::readFile;
using kstest::TempDir;
using kstest::writeFile;

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Runs ksutil in dir with the locale variables of environment only; before is a shell
// command run first (a ulimit).
Result runKsutilIn(const TempDir& dir, const std::string& args, const std::string& environment,
                   const std::string& before = "true") {
  std::string command = "cd '" + dir.path() + "' && " + before +
                        " && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE -u LANG " +
                        environment + " " KESTAL_BIN_DIR "/ksutil " + args + " 2>stderr.txt";
  kstest::CommandResult ran = kstest::runCommand(command);
  return Result{ran.code, ran.out, readFile(dir / "stderr.txt")};
}

// Runs ksutil in dir in the C locale; before is a shell command run first (a ulimit).
Result runKsutil(const TempDir& dir, const std::string& args, const std::string& before = "true") {
  return runKsutilIn(dir, args, "LANG=C LC_ALL=C", before);
}

std::string banner() {
  std::string title = " KsUtil V1.03a";
  title.resize(64, ' ');
  title += "(C) Kestal-Team";
  return "\033[2J\033[44m" + title + "\033[40m\n" + std::string(79, '\xC4') + "\n";
}

const std::string kUsage =
    "\n\nAufruf z.B.: ksUtil -H (Erstellt die HD-Indexdateien)"
    "\n\nAufruf z.B.: ksUtil -C (Erstellt die CD-Indexdateien)\n\n\n";

std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string field(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), '\0');
}

std::string indexRecord(const std::string& name, uint32_t path, uint32_t entry, int cd,
                        uint32_t offset, uint32_t length) {
  return field(name, 16) + le32(path) + le32(entry) + le32(cd ? 1 : 0) + le32(offset) +
         le32(length);
}

std::string pathRecord(const std::string& path, const std::string& password, uint32_t level) {
  return field(path, 100) + field(password, 20) + le32(level);
}

// A path as the configuration's upper-casing writes it into the path index.
std::string upperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

// The line after each area and the total at the end of a run: files indexed, of them with
// a long name, and listed but not on disk.
std::string areaCounts(int files, int longNames, int notOnDisk) {
  return "  Dateien: " + std::to_string(files) + ", lange Namen: " + std::to_string(longNames) +
         ", nicht auf der Platte: " + std::to_string(notOnDisk) + "\n";
}

std::string totalCounts(int files, int longNames, int notOnDisk) {
  return "Gesamt - Dateien: " + std::to_string(files) + ", lange Namen: " +
         std::to_string(longNames) + ", nicht auf der Platte: " + std::to_string(notOnDisk) + "\n";
}

const char* const kHdIndexes =
    "HDMAININDEX idx/hd.idx\nHDMAINPATHINDEX idx/hd.pth\nHDMAINDESCINDEX idx/hd.dsc\n";

TEST(KsutilProcess, CommandLineForms) {
  TempDir dir;
  for (const char* args : {"", "-X", "-H -C", "H"}) {
    Result r = runKsutil(dir, args);
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_EQ(r.out, banner() + kUsage) << args;
  }
  // The argument is upper-cased: -h is a hard-disk run, which needs ksutil.cfg.
  Result r = runKsutil(dir, "-h");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "Err: Ich kann die Datei ksutil.cfg nicht oeffnen !?!\n");
}

// The configuration named by the option or by KSUTIL_CONFIG: the run works in its
// directory, where the relative index and list names of the file are found.
TEST(KsutilProcess, ConfigurationNamedByTheOptionOrTheEnvironment) {
  TempDir dir;
  const std::string etc = dir / "etc";
  mkdir(etc.c_str(), 0755);
  mkdir((dir / "etc/idx").c_str(), 0755);
  mkdir((dir / "etc/files").c_str(), 0755);
  writeFile(dir / "etc/files/files.bbs", "ONE.ZIP      First\r\n");
  writeFile(dir / "etc/ksutil.cfg", std::string(kHdIndexes) + "HD A files files/files.bbs\n");
  struct Case {
    std::string args;
    std::string env;
  } cases[] = {
      {"-c '" + etc + "/ksutil.cfg' -H", "LANG=C"},
      {"--config etc/ksutil.cfg -h", "LANG=C"},
      {"--config=etc/ksutil.cfg -H", "LANG=C"},
      {"-H", "LANG=C KSUTIL_CONFIG='" + etc + "/ksutil.cfg'"},
  };
  for (const Case& c : cases) {
    std::remove((dir / "etc/idx/HD.IDX").c_str());
    Result r = runKsutilIn(dir, c.args, c.env);
    EXPECT_EQ(r.code, 0) << c.args << "\n" << r.out;
    EXPECT_EQ(readFile(dir / "etc/idx/HD.IDX"), indexRecord("ONE.ZIP", 1, 1, 0, 0, 6)) << c.args;
    EXPECT_FALSE(kstest::fileExists(dir / "idx")) << c.args;
  }
  // Alone, -c is the CD run it always was, and --help names the forms.
  Result cd = runKsutil(dir, "-c");
  EXPECT_EQ(cd.out, banner() + "Err: Ich kann die Datei ksutil.cfg nicht oeffnen !?!\n");
  Result help = runKsutil(dir, "--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.substr(banner().size(), 42), "\n\nAufruf: ksutil [-c DATEI] -H|-C\n        ");
}

// Started by cron or a mailer, ksutil's output lands in a log or a mail: escape sequences
// go only to a terminal (here the tests' KESTAL_FORCE_COLOR=1 stands for one) without
// NO_COLOR (not empty); elsewhere they are left out, the text stays.
TEST(KsutilProcess, NoColorLeavesTheEscapeSequencesOut) {
  TempDir dir;
  std::string plain = banner().substr(9);  // without clear screen and blue background
  plain.erase(plain.find("\033[40m"), 5);
  struct Case {
    const char* setting;
    std::string out;
  } cases[] = {{"true", banner() + kUsage},
               {"export NO_COLOR=", banner() + kUsage},
               {"export NO_COLOR=1", plain + kUsage},
               // Through a pipe, as the tests read it without their override: no escapes.
               {"unset KESTAL_FORCE_COLOR", plain + kUsage},
               {"export KESTAL_FORCE_COLOR=0", plain + kUsage}};
  for (const Case& c : cases) {
    Result r = runKsutil(dir, "", std::string("unset NO_COLOR && ") + c.setting);
    EXPECT_EQ(r.code, 0) << c.setting;
    EXPECT_EQ(r.out, c.out) << c.setting;
  }
}

TEST(KsutilProcess, IndexFilesThatCannotBeCreatedEndTheRun) {
  TempDir dir;
  // Only CD keywords: the hard-disk run names an empty main index.
  writeFile(dir / "ksutil.cfg",
            "CDMAININDEX cd.idx\nCDMAINPATHINDEX cd.pth\nCDMAINDESCINDEX cd.dsc\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() +
                       "Err: Ich kann die Datei  nicht oeffnen !?!\n"
                       "     Ist der Pfad angelegt ?\n\n");
  // The missing directory of the path index stops the run before the old set is touched.
  writeFile(dir / "ksutil.cfg",
            "HDMAININDEX hd.idx\nHDMAINPATHINDEX nodir/hd.pth\n"
            "HDMAINDESCINDEX hd.dsc\n");
  writeFile(dir / "hd.idx", "old main index");
  writeFile(dir / "hd.dsc", "old descriptions");
  r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() +
                       "Err: Ich kann die Datei NODIR/HD.PTH nicht oeffnen !?!\n"
                       "     Ist der Pfad angelegt ?\n\n");
  EXPECT_EQ(readFile(dir / "hd.idx"), "old main index");
  EXPECT_EQ(readFile(dir / "hd.dsc"), "old descriptions");
  EXPECT_EQ(filesIn(dir.path()),
            (std::set<std::string>{"hd.dsc", "hd.idx", "ksutil.cfg", "stderr.txt"}));
}

// An old configuration copied without DRIVE lines: the drive letter is named as the cause.
TEST(KsutilProcess, IndexFileOnAnUnmappedDriveNamesTheDrive) {
  TempDir dir;
  const std::string before = "HDMAININDEX C:\\KESTAL\\INDEX\\HD.IDX\r\n"
                             "HDMAINPATHINDEX C:\\KESTAL\\INDEX\\HD.PTH\r\n"
                             "HDMAINDESCINDEX C:\\KESTAL\\INDEX\\HD.DSC\r\n";
  writeFile(dir / "ksutil.cfg", before);
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() +
                       "Err: Ich kann die Datei C:\\KESTAL\\INDEX\\HD.IDX nicht oeffnen !?!\n"
                       "     Laufwerk von C:\\KESTAL\\INDEX\\HD.IDX ist keiner DRIVE-Zeile "
                       "zugeordnet\n\n");
  // With the drive mapped the same lines build the set.
  mkdir((dir / "kestal").c_str(), 0755);
  mkdir((dir / "kestal/index").c_str(), 0755);
  writeFile(dir / "ksutil.cfg", "DRIVE C: " + dir.path() + "\r\n" + before);
  r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0) << r.out;
  std::set<std::string> written = filesIn(dir / "kestal/index");
  for (const char* name : {"HD.IDX", "HD.PTH", "HD.DSC"})
    EXPECT_EQ(written.count(name), 1u) << name;
}

TEST(KsutilProcess, TabsSeparateKeywordsAndAreaFields) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  writeFile(dir / "files.bbs", "ONE.ZIP      First\n");
  writeFile(dir / "ksutil.cfg", "HDMAININDEX\tidx/hd.idx\nHDMAINPATHINDEX\tidx/hd.pth\n"
                                "HDMAINDESCINDEX\tidx/hd.dsc\t\nHD\tA\t" + dir.path() +
                                    "\tfiles.bbs\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, banner() + "files.bbs\n" + areaCounts(1, 0, 1) + totalCounts(1, 0, 1));
  EXPECT_EQ(readFile(dir / "idx/HD.IDX").substr(0, 8), std::string("ONE.ZIP\0", 8));
}

// ksutil.cfg is read once, for the language, the settings and the areas alike.
TEST(KsutilProcess, TheConfigurationIsReadOnce) {
  if (!kstest::canCountOpens()) GTEST_SKIP() << "strace missing";
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  writeFile(dir / "files.bbs", "ONE.ZIP      First\n");
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + " files.bbs\n");
  Result r = runKsutilIn(dir, "-H", "LANG=C LC_ALL=C " + kstest::countingOpens(""));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, banner() + "files.bbs\n" + areaCounts(1, 0, 1) + totalCounts(1, 0, 1));
  EXPECT_EQ(readFile(dir / "idx/HD.IDX").substr(0, 8), std::string("ONE.ZIP\0", 8));
  EXPECT_EQ(kstest::opensOf(dir, "ksutil.cfg"), 1);
}

TEST(KsutilProcess, AFullDiskKeepsTheOldIndexFiles) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  std::string list;
  for (int i = 0; i < 10; ++i)
    list += "FILE" + std::to_string(i) + ".ZIP    " + std::string(500, 'd') + "\n";
  writeFile(dir / "files.bbs", list);
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + " files.bbs\n");
  const std::map<std::string, std::string> old = {
      {"idx/HD.IDX", "old main"}, {"idx/HD.PTH", "old paths"}, {"idx/HD.DSC", "old descriptions"}};
  for (const auto& file : old) writeFile(dir / file.first, file.second);

  // A file size limit of 1024 bytes: the description index does not fit.
  Result r = runKsutil(dir, "-H", "ulimit -f 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "files.bbs\n" + areaCounts(10, 0, 10) +
                       "Err: Ich kann die Datei idx/HD.DSC nicht schreiben !?!\n");
  for (const auto& file : old) EXPECT_EQ(readFile(dir / file.first), file.second) << file.first;
  EXPECT_EQ(filesIn(dir / "idx"), (std::set<std::string>{"HD.DSC", "HD.IDX", "HD.PTH"}));

  r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(readFile(dir / "idx/HD.DSC").size(), 10 * 501u);
  EXPECT_EQ(filesIn(dir / "idx"),
            (std::set<std::string>{"HD.DSC", "HD.IDX", "HD.IDX.lng", "HD.IDX.lock", "HD.PTH"}));
}

// A set too large for memory alone goes through temporary files: where they cannot be
// made, the run fails like a full disk, and the old set stays; with them, the set is
// written whole and they are gone.
TEST(KsutilProcess, LargeSetsNeedTheirTemporaryFiles) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  mkdir((dir / "tmp").c_str(), 0755);
  std::string list;
  for (int i = 0; i < 100000; ++i) list += "F" + std::to_string(i) + ".ZIP d\n";
  writeFile(dir / "files.bbs", list);
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + " files.bbs\n");
  writeFile(dir / "idx/HD.IDX", "old main");

  Result r = runKsutil(dir, "-H", "export TMPDIR=/nonexistent/kestal");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "files.bbs\n" + areaCounts(100000, 0, 100000) +
                       "Err: Ich kann keine Zwischendatei in /nonexistent/kestal anlegen oder "
                       "schreiben !?! (TMPDIR)\n");
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"), "old main");
  EXPECT_EQ(filesIn(dir / "idx"), (std::set<std::string>{"HD.IDX"}));

  r = runKsutil(dir, "-H", "export TMPDIR='" + dir.path() + "/tmp'");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(readFile(dir / "idx/HD.IDX").size(), 100000 * ks::kIndexEntrySize);
  std::string lng = readFile(dir / "idx/HD.IDX.lng");
  EXPECT_EQ(lng.size(), ks::kLongNameHeaderSize + 12 * 100000 + list.size() - 3 * 100000);
  EXPECT_TRUE(filesIn(dir / "tmp").empty());
  // The long-name index holds the size and last-write time of the main index in place.
  struct stat main;
  ASSERT_EQ(stat((dir / "idx/HD.IDX").c_str(), &main), 0);
  ASSERT_GE(lng.size(), ks::kLongNameHeaderSize);
  ks::LongNameHeader header =
      ks::decodeLongNameHeader(reinterpret_cast<const unsigned char*>(lng.data()));
  EXPECT_EQ(header.version, 2);
  EXPECT_EQ(header.mainSize, static_cast<uint64_t>(main.st_size));
  EXPECT_EQ(header.mainModifiedNs, int64_t{main.st_mtim.tv_sec} * 1000000000 + main.st_mtim.tv_nsec);
}

TEST(KsutilProcess, HardDiskRunWritesTheThreeFiles) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  mkdir((dir / "Files").c_str(), 0755);
  writeFile(dir / "Files/files.bbs",
            "ONE.ZIP      First\r\n"
            "TWO.ZIP       Two\r\n"
            "| joined\r\n"
            "THREE.ZIP    Third\r\n");
  writeFile(dir / "b.bbs",
            "d:\\cd1\\sub1\\one.zip a\n"
            "D:\\CD1\\SUB1\\TWO.ZIP b\n"
            "D:\\CD1\\SUB2\\THREE.ZIP c\n"
            "D:\\CD1\\SUB1\\FOUR.ZIP d\n"
            "PLAIN.ZIP    e\n");
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) +
                                    "; a comment\n"
                                    "BEGINMEHRZEILE |\n"
                                    "HD A " +
                                    dir.path() + "/files " + dir.path() +
                                    "/files/files.bbs\n"
                                    "HD K missing missing.bbs ! secret\n"
                                    "CD A cd cd.bbs\n"
                                    "hd p " +
                                    dir.path() +
                                    "/subs\\ b.bbs\n"
                                    "HD A nolist\n"
                                    "DESCBEGIN 14\n");
  Result r = runKsutil(dir, "-H");
  // The missing list and the refused line fail the run; the other areas are indexed.
  EXPECT_EQ(r.code, 1);
  std::string upperDir = upperCased(dir.path());
  // List files are shown as the Linux paths they resolve to.
  EXPECT_EQ(r.out, banner() + dir.path() + "/Files/files.bbs\n" + areaCounts(3, 0, 3) +
                       "MISSING.BBS ???????\n" + areaCounts(0, 0, 0) + "b.bbs\n" +
                       areaCounts(5, 0, 5) +
                       "Err: Bereichszeile abgewiesen (keine Dateiliste): HD A NOLIST\n" +
                       totalCounts(8, 0, 8));
  EXPECT_EQ(r.err, "");

  EXPECT_EQ(readFile(dir / "idx/HD.PTH"),
            pathRecord(upperDir + "/FILES\\", "", 1) + pathRecord("MISSING\\", "SECRET", 2) +
                pathRecord(upperDir + "/SUBS\\", "", 3) + pathRecord("D:\\CD1\\SUB1\\", "", 3) +
                pathRecord("D:\\CD1\\SUB2\\", "", 3) + pathRecord("D:\\CD1\\SUB1\\", "", 3));
  // DESCBEGIN 14 applies to every area although it stands last.
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"),
            indexRecord("ONE.ZIP", 1, 1, 0, 0, 5) + indexRecord("TWO.ZIP", 1, 2, 0, 5, 11) +
                indexRecord("THREE.ZIP", 1, 3, 0, 16, 5) + indexRecord("ONE.ZIP", 4, 4, 0, 21, 1) +
                indexRecord("TWO.ZIP", 4, 5, 0, 22, 1) + indexRecord("THREE.ZIP", 5, 6, 0, 23, 1) +
                indexRecord("FOUR.ZIP", 6, 7, 0, 24, 1) + indexRecord("PLAIN.ZIP", 3, 8, 0, 25, 0));
  EXPECT_EQ(readFile(dir / "idx/HD.DSC"), "First Two joinedThirdabcd");
}

TEST(KsutilProcess, CdRunWithDosPathsThroughADriveMapping) {
  TempDir dir;
  mkdir((dir / "cdrom").c_str(), 0755);
  mkdir((dir / "cdrom/Lists").c_str(), 0755);
  writeFile(dir / "cdrom/Lists/AREA1.BBS", "A.ZIP        \xC4\xC4 Alpha \xC4\xC4\n");
  writeFile(dir / "ksutil.cfg",
            "DRIVE X: " + dir.path() +
                "\n"
                "CDMAININDEX X:\\cd.idx\nCDMAINPATHINDEX X:\\cd.pth\nCDMAINDESCINDEX X:\\cd.dsc\n"
                "GRAFIKFILTER\n"
                "HD A X:\\HD X:\\HD\\FILES.BBS\n"
                "CD A Y:\\ Y:\\CDROM\\LISTS\\AREA1.BBS\n"
                "DRIVE Y: " +
                dir.path() +
                "\n"
                "CD A Y:\\ Y:\\CDROM\\LISTS\\AREA1.BBS\n");
  Result r = runKsutil(dir, "-c");
  EXPECT_EQ(r.code, 1);  // the list on a drive not yet mapped
  EXPECT_EQ(r.out, banner() + "Y:\\CDROM\\LISTS\\AREA1.BBS ???????\n" + areaCounts(0, 0, 0) +
                       dir.path() + "/cdrom/Lists/AREA1.BBS\n" + areaCounts(1, 0, 1) +
                       totalCounts(1, 0, 1));
  EXPECT_EQ(readFile(dir / "CD.PTH"), pathRecord("Y:\\", "", 1) + pathRecord("Y:\\", "", 1));
  EXPECT_EQ(readFile(dir / "CD.IDX"), indexRecord("A.ZIP", 2, 1, 1, 0, 5));
  EXPECT_EQ(readFile(dir / "CD.DSC"), "Alpha");
}

TEST(KsutilProcess, AreaLinesThatDoNotFitAreRefused) {
  TempDir dir;
  writeFile(dir / "a.bbs", "A.ZIP        x\n");
  writeFile(dir / "ksutil.cfg",
            std::string(kHdIndexes) + "HD A " + std::string(99, 'D') + " a.bbs\n" +
                "HD A D a.bbs !" + std::string(20, 'P') + "\n" + "HD A \"C:\\NO QUOTE a.bbs\n" +
                "HD A D" + std::string(92, 'D') + " a.bbs ! " + std::string(19, 'P') + "\n");
  mkdir((dir / "idx").c_str(), 0755);
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out,
            banner() +
                "Err: Bereichszeile abgewiesen (Verzeichnis l\x84nger als 99 Zeichen): HD A " +
                std::string(99, 'D') + " A.BBS\n" +
                "Err: Bereichszeile abgewiesen (Passwort l\x84nger als 19 Zeichen): HD A D "
                "A.BBS !***\n" +
                "Err: Bereichszeile abgewiesen (schliessendes \" fehlt): HD A \"C:\\NO QUOTE "
                "A.BBS\n" +
                "a.bbs\n" + areaCounts(1, 0, 1) + totalCounts(1, 0, 1));
  EXPECT_EQ(readFile(dir / "idx/HD.PTH"),
            pathRecord(std::string(93, 'D') + "\\", std::string(19, 'P'), 1));
}

// An area that cannot be indexed as its line says fails the run with exit code 1, for cron
// to report; the other areas are indexed, and each area and the run say what went in.
TEST(KsutilProcess, AreasNotIndexedAsWrittenFailTheRun) {
  TempDir dir;
  for (const char* d : {"idx", "files", "my files"}) mkdir((dir / d).c_str(), 0755);
  for (const char* f : {"files/a.zip", "files/Long-Name-Tool.tar.gz", "my files/a.zip"})
    writeFile(dir / f, "x");
  writeFile(dir / "files.bbs",
            "A.ZIP        Alpha\nLONG-NAME-TOOL.TAR.GZ Tool\nGONE.ZIP     Weg\n");
  const std::string upperDir = upperCased(dir.path());
  const std::string refused = "Err: Bereichszeile abgewiesen (Zugriff nicht A, K, P oder leer): ";
  struct Case {
    const char* what;
    std::string line;
    int code;
    std::string out;
  } cases[] = {
      {"as written", "HD A " + dir.path() + "/files files.bbs", 0,
       "files.bbs\n" + areaCounts(3, 1, 1) + totalCounts(3, 1, 1)},
      {"quoted directory with a blank", "HD A \"" + dir.path() + "/my files\" files.bbs", 0,
       "files.bbs\n" + areaCounts(3, 1, 2) + totalCounts(3, 1, 2)},
      {"list missing", "HD A " + dir.path() + "/files nolist.bbs", 1,
       "NOLIST.BBS ???????\n" + areaCounts(0, 0, 0) + totalCounts(0, 0, 0)},
      {"directory with a blank unquoted", "HD A " + dir.path() + "/my files files.bbs", 1,
       "FILES FILES.BBS ???????\n  Verzeichnis " + dir.path() +
           "/MY fehlt (ein Verzeichnis mit Leerzeichen steht in \"\")\n" + areaCounts(0, 0, 0) +
           totalCounts(0, 0, 0)},
      {"access letter unknown", "HD X " + dir.path() + "/files files.bbs", 1,
       refused + "HD X " + upperDir + "/FILES FILES.BBS\n" + totalCounts(0, 0, 0)},
      {"access letter missing", "HD " + dir.path() + "/files files.bbs", 1,
       refused + "HD " + upperDir + "/FILES FILES.BBS\n" + totalCounts(0, 0, 0)},
  };
  for (const Case& c : cases) {
    writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + c.line + "\n");
    Result r = runKsutil(dir, "-H");
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.out, banner() + c.out) << c.what;
  }
  // One area that fails fails the run; the others are still indexed.
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() +
                                    "/files nolist.bbs\nHD A " + dir.path() + "/files files.bbs\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "NOLIST.BBS ???????\n" + areaCounts(0, 0, 0) + "files.bbs\n" +
                       areaCounts(3, 1, 1) + totalCounts(3, 1, 1));
  EXPECT_EQ(readFile(dir / "idx/HD.IDX").size(), 3 * ks::kIndexEntrySize);
}

// A description list: count entries, every fourth in a subdirectory of its own, with
// descriptions of a length that depends on the entry.
std::string generatedList(int count, size_t descLength) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    std::string name = "F" + std::to_string(i) + ".ZIP";
    if (i % 4 == 3) name = "D:\\SUB" + std::to_string(i) + "\\" + name;
    else name.resize(12, ' ');
    list += name + " " + std::string(descLength + static_cast<size_t>(i % 7), 'a' + i % 26) + "\n";
  }
  return list;
}

struct IndexSetSizes {
  size_t entries, paths, descBytes;
  bool operator<(const IndexSetSizes& o) const {
    return std::tie(entries, paths, descBytes) < std::tie(o.entries, o.paths, o.descBytes);
  }
};

// Reads the three open files of a set; false when they do not belong together: a record
// points to a path entry or a description that is not there, or the descriptions do not
// follow each other to the end of the description index.
bool readWholeSet(FILE* main, FILE* path, FILE* desc, IndexSetSizes& sizes) {
  std::fseek(path, 0, SEEK_END);
  long pathBytes = std::ftell(path);
  std::fseek(desc, 0, SEEK_END);
  long descBytes = std::ftell(desc);
  std::fseek(main, 0, SEEK_END);
  long mainBytes = std::ftell(main);
  std::rewind(main);
  if (mainBytes % ks::kIndexEntrySize != 0 || pathBytes % ks::kPathEntrySize != 0) return false;
  sizes = {mainBytes / ks::kIndexEntrySize, pathBytes / ks::kPathEntrySize,
           static_cast<size_t>(descBytes)};
  ks::IndexEntry entry;
  int32_t number = 0;
  int64_t offset = 0;
  while (ks::readIndexEntry(main, entry)) {
    ks::PathEntry pathEntry;
    if (entry.entryNumber != ++number || entry.descOffset != offset ||
        !ks::readPathEntry(path, entry.pathNumber, pathEntry) ||
        ks::readDescription(desc, entry).size() != static_cast<size_t>(entry.descLength))
      return false;
    offset += entry.descLength;
  }
  return offset == descBytes;
}

TEST(KsutilProcess, ReadersSeeWholeIndexSetsDuringRebuilds) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + " files.bbs\n");
  const std::string lists[] = {generatedList(3, 10), generatedList(600, 300)};
  const int kRuns = 30;

  std::atomic<bool> done(false);
  std::atomic<int> failedRuns(0);
  std::thread builder([&] {
    for (int run = 0; run < kRuns; ++run) {
      writeFile(dir / "files.bbs", lists[run % 2]);
      if (runKsutil(dir, "-H").code != 0) ++failedRuns;
    }
    done = true;
  });

  plat::FileTable files;
  files.drives.set('I', dir / "idx");
  int reads = 0, broken = 0;
  std::set<IndexSetSizes> seen;
  while (!done) {
    FILE *main, *path, *desc;
    {
      ks::IndexSetLock lock(files, "I:\\HD.IDX", plat::Lock::Shared);
      main = files.open("I:\\HD.IDX", "rb");
      path = files.open("I:\\HD.PTH", "rb");
      desc = files.open("I:\\HD.DSC", "rb");
    }
    if (main && path && desc) {
      IndexSetSizes sizes;
      ++reads;
      if (readWholeSet(main, path, desc, sizes)) seen.insert(sizes);
      else ++broken;
    }
    files.closeAll();
  }
  builder.join();
  EXPECT_EQ(failedRuns, 0);
  EXPECT_EQ(broken, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, kRuns);
  // Only the two sets the lists give, each whole: 3 entries and 600 with 150 subdirectories.
  EXPECT_EQ(seen.size(), 2u);
  for (const IndexSetSizes& sizes : seen) {
    EXPECT_TRUE(sizes.entries == 3 || sizes.entries == 600) << sizes.entries;
    EXPECT_EQ(sizes.paths, sizes.entries == 3 ? 1u : 151u);
  }
}

TEST(KsutilProcess, NamesThatLeaveTheirDirectoryAreRefused) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  writeFile(dir / "files.bbs",
            "../SECRET.T  Geheim\n"
            "A.ZIP        Alpha\n"
            "SUB\\..\\..\\B.ZIP Beta\n"
            "D:\\CD1\\..\\C.ZIP Gamma\n"
            "..\\..\\Q9.ZIP Quelle\n");
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + " files.bbs\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0);
  const std::string refused = ": Name mit \"..\" f\x81hrt aus dem Verzeichnis, nicht aufgenommen\n";
  EXPECT_EQ(r.out, banner() + "files.bbs\n" + "  ..\\SECRET.T" + refused +
                       "  SUB\\..\\..\\B.ZIP" + refused + "  D:\\CD1\\..\\C.ZIP" + refused +
                       "  ..\\..\\Q9.ZIP" + refused + areaCounts(1, 0, 1) + totalCounts(1, 0, 1));
  std::string upperDir = upperCased(dir.path());
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"), indexRecord("A.ZIP", 1, 1, 0, 0, 6));
  EXPECT_EQ(readFile(dir / "idx/HD.PTH"), pathRecord(upperDir + "\\", "", 1));
}

// A name on disk is a name: backslashes in it are no separators, so a directory area never
// reaches the directory beside it through a subdirectory or file named like a DOS path.
TEST(KsutilProcess, BackslashesInNamesOnDiskAreNoSeparators) {
  TempDir dir;
  for (const char* d : {"idx", "area", "area/x", "area/x\\..\\..\\outside", "outside"})
    mkdir((dir / d).c_str(), 0755);
  writeFile(dir / "outside/secret.txt", "secret");
  writeFile(dir / "area/a.zip", "a");
  writeFile(dir / "area/x\\..\\..\\outside\\secret.txt", "decoy");
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + "/area **\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0);
  const std::string refused = ": Name mit \"\\\" w\x81rde als Pfad gelesen, nicht aufgenommen\n";
  EXPECT_EQ(r.out, banner() + "  " + dir.path() + "/area/x\\..\\..\\outside\\secret.txt" +
                       refused + "  " + dir.path() + "/area/x\\..\\..\\outside" + refused +
                       areaCounts(1, 0, 0) + totalCounts(1, 0, 0));
  std::string upperDir = upperCased(dir.path());
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"), indexRecord("A.ZIP", 1, 1, 0, 0, 0));
  EXPECT_EQ(readFile(dir / "idx/HD.PTH"), pathRecord(upperDir + "/AREA\\", "", 1));
}

// A directory area publishes a link only when its target lies in the area's tree.
TEST(KsutilProcess, LinksOutOfADirectoryAreaAreNotIndexed) {
  TempDir dir;
  for (const char* d : {"idx", "area", "area/sub", "outside"}) mkdir((dir / d).c_str(), 0755);
  writeFile(dir / "outside/secret.txt", "secret");
  writeFile(dir / "area/a.zip", "a");
  writeFile(dir / "area/sub/deep.zip", "deep");
  ASSERT_EQ(symlink("a.zip", (dir / "area/b.zip").c_str()), 0);
  ASSERT_EQ(symlink("sub/deep.zip", (dir / "area/c.zip").c_str()), 0);
  ASSERT_EQ(symlink("../outside/secret.txt", (dir / "area/d.txt").c_str()), 0);
  ASSERT_EQ(symlink((dir / "outside/secret.txt").c_str(), (dir / "area/e.txt").c_str()), 0);
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + "/area *\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0);
  const std::string refused = ": Link zeigt aus dem Bereich, nicht aufgenommen\n";
  EXPECT_EQ(r.out, banner() + "  " + dir.path() + "/area/d.txt" + refused + "  " + dir.path() +
                       "/area/e.txt" + refused + areaCounts(3, 0, 0) + totalCounts(3, 0, 0));
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"), indexRecord("A.ZIP", 1, 1, 0, 0, 0) +
                                              indexRecord("B.ZIP", 1, 2, 0, 0, 0) +
                                              indexRecord("C.ZIP", 1, 3, 0, 0, 0));
}

// Runs ksutil in the C locale, as root without the right to read what its mode forbids.
Result runKsutilUnprivileged(const TempDir& dir, const std::string& args) {
  return runKsutilIn(dir, args,
                     geteuid() == 0 ? "LANG=C LC_ALL=C setpriv "
                                      "--bounding-set=-dac_override,-dac_read_search"
                                    : "LANG=C LC_ALL=C");
}

// Directories of directory areas that cannot be read are named, the other areas and
// subdirectories are indexed, and the run ends with exit code 1 for cron to report.
TEST(KsutilProcess, DirectoriesThatCannotBeReadAreNamedAndFailTheRun) {
  if (geteuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "setpriv missing: root reads every directory";
  TempDir dir;
  for (const char* d : {"idx", "tree", "tree/locked", "tree/open"}) mkdir((dir / d).c_str(), 0755);
  writeFile(dir / "plain.txt", "not a directory");
  writeFile(dir / "tree/a.zip", "a");
  writeFile(dir / "tree/locked/b.zip", "b");
  writeFile(dir / "tree/open/c.zip", "c");
  chmod((dir / "tree/locked").c_str(), 0);
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + "/missing *\n" +
                                    "HD A " + dir.path() + "/plain.txt *\n" + "HD A " +
                                    dir.path() + "/tree **\n" + "HD A Q:\\UNMAPPED *\n");
  Result r = runKsutilUnprivileged(dir, "-H");
  chmod((dir / "tree/locked").c_str(), 0755);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "Err: Ich kann das Verzeichnis " + dir.path() +
                       "/MISSING nicht lesen !?!\n" + areaCounts(0, 0, 0) +
                       "Err: Ich kann das Verzeichnis " + dir.path() +
                       "/plain.txt nicht lesen !?!\n" + areaCounts(0, 0, 0) +
                       "Err: Ich kann das Verzeichnis " + dir.path() +
                       "/tree/locked nicht lesen !?!\n" + areaCounts(2, 0, 0) +
                       "Err: Ich kann das Verzeichnis Q:\\UNMAPPED\\ nicht lesen !?!\n" +
                       areaCounts(0, 0, 0) + totalCounts(2, 0, 0));
  std::string upperDir = upperCased(dir.path());
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"),
            indexRecord("A.ZIP", 3, 1, 0, 0, 0) + indexRecord("C.ZIP", 4, 2, 0, 0, 0));
  EXPECT_EQ(readFile(dir / "idx/HD.PTH"),
            pathRecord(upperDir + "/MISSING\\", "", 1) + pathRecord(upperDir + "/PLAIN.TXT\\", "", 1) +
                pathRecord(upperDir + "/TREE\\", "", 1) + pathRecord(upperDir + "/TREE\\open\\", "", 1) +
                pathRecord("Q:\\UNMAPPED\\", "", 1));
}

// The depth limit and the path length limit are named as what they are.
TEST(KsutilProcess, SubdirectoriesBelowSixteenLevelsAreNamedAsTooDeep) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  std::string path = dir / "deep";
  mkdir(path.c_str(), 0755);
  for (int level = 1; level <= 17; ++level) {
    path += "/" + std::string(1, static_cast<char>('a' + level - 1));
    mkdir(path.c_str(), 0755);
    writeFile(path + "/f.zip", "f");
  }
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + "/deep **\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, banner() + "  " + path +
                       ": mehr als 16 Verzeichnisebenen unter dem Bereich, nicht aufgenommen\n" +
                       areaCounts(16, 0, 0) + totalCounts(16, 0, 0));
  EXPECT_EQ(readFile(dir / "idx/HD.IDX").size(), 16 * ks::kIndexEntrySize);
}

TEST(KsutilProcess, ReplacedIndexFilesKeepLinkModeAndOwner) {
  TempDir dir;
  for (const char* d : {"idx", "real"}) mkdir((dir / d).c_str(), 0755);
  writeFile(dir / "files.bbs", "A.ZIP        Alpha\n");
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A " + dir.path() + " files.bbs\n");
  kstest::makeLinkedFile(dir / "real/main", "old", dir / "idx/hd.idx", "../real/main");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0) << r.out;
  kstest::expectLinkModeAndOwnerKept(dir / "idx/hd.idx", dir / "real/main");
  EXPECT_EQ(readFile(dir / "real/main"), indexRecord("A.ZIP", 1, 1, 0, 0, 6));
  EXPECT_EQ(filesIn(dir / "real"), std::set<std::string>{"main"});

  // An index name that is a pipe (or a device) is never replaced by a plain file.
  std::remove((dir / "idx/HD.PTH").c_str());
  ASSERT_EQ(mkfifo((dir / "idx/HD.PTH").c_str(), 0644), 0);
  r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() +
                       "Err: Ich kann die Datei idx/HD.PTH nicht oeffnen !?!\n"
                       "     Ist der Pfad angelegt ?\n\n");
  struct stat st;
  ASSERT_EQ(stat((dir / "idx/HD.PTH").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A small set of areas that shows the texts of an index run: a list read, a name in it
// refused, a list missing, an area line refused. firstLines stand before the keywords.
void writeSample(const TempDir& dir, const std::string& firstLines) {
  mkdir((dir / "idx").c_str(), 0755);
  writeFile(dir / "files.bbs", "A.ZIP        Alpha\n../SECRET.T  Geheim\n");
  writeFile(dir / "ksutil.cfg", firstLines + kHdIndexes + "HD A " + dir.path() +
                                    " files.bbs\nHD K missing missing.bbs\nHD A nolist\n");
}

const std::string kGermanSampleRun =
    "files.bbs\n"
    "  ..\\SECRET.T: Name mit \"..\" f\x81hrt aus dem Verzeichnis, nicht aufgenommen\n" +
    areaCounts(1, 0, 1) + "MISSING.BBS ???????\n" + areaCounts(0, 0, 0) +
    "Err: Bereichszeile abgewiesen (keine Dateiliste): HD A NOLIST\n" + totalCounts(1, 0, 1);

const std::string kEnglishUsage =
    "\n\nUsage e.g.: ksUtil -H (Creates the HD index files)"
    "\n\nUsage e.g.: ksUtil -C (Creates the CD index files)\n\n\n";

// The banner as a UTF-8 console shows it.
std::string utf8Banner() {
  std::string text = banner(), rule(79, '\xC4'), utf8Rule;
  for (int i = 0; i < 79; ++i) utf8Rule += "\xE2\x94\x80";
  return text.replace(text.find(rule), rule.size(), utf8Rule);
}

// English from the locale's language or from the LANGUAGE keyword, which overrides the
// locale and is read before the first text, the usage included.
TEST(KsutilProcess, EnglishRunFromTheLocaleOrTheConfiguration) {
  const std::string english =
      "files.bbs\n"
      "  ..\\SECRET.T: name with \"..\" leads out of the directory, not indexed\n"
      "  Files: 1, long names: 0, not on disk: 1\n"
      "MISSING.BBS ???????\n"
      "  Files: 0, long names: 0, not on disk: 0\n"
      "Err: Area line refused (no file list): HD A NOLIST\n"
      "Total - files: 1, long names: 0, not on disk: 1\n";
  struct Case {
    const char* firstLines;
    const char* environment;
    bool utf8;
  } cases[] = {
      {"", "LANG=en_US.UTF-8 LC_CTYPE=C", false},
      {"", "LANGUAGE=en:de LANG=de_DE.UTF-8 LC_CTYPE=C.UTF-8", true},
      {"LANGUAGE en\n", "LC_ALL=C", false},
      {"; German locale, English run\n  language\tEN  \n", "LANG=de_DE.UTF-8 LC_CTYPE=C", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeSample(dir, c.firstLines);
    std::string start = c.utf8 ? utf8Banner() : banner();
    Result r = runKsutilIn(dir, "", c.environment);
    EXPECT_EQ(r.code, 0) << c.environment;
    EXPECT_EQ(r.out, start + kEnglishUsage) << c.environment;
    r = runKsutilIn(dir, "-H", c.environment);
    EXPECT_EQ(r.code, 1) << c.environment;  // the sample's missing list and refused line
    EXPECT_EQ(r.out, start + english) << c.environment;
    EXPECT_EQ(readFile(dir / "idx/HD.IDX"), indexRecord("A.ZIP", 1, 1, 0, 0, 6));
  }
}

TEST(KsutilProcess, EnglishErrors) {
  TempDir dir;
  const char* const english = "LANG=en_US.UTF-8 LC_CTYPE=C";
  Result r = runKsutilIn(dir, "-H", english);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "Err: Cannot open file ksutil.cfg !?!\n");

  writeFile(dir / "ksutil.cfg", "LANGUAGE EN\nCDMAININDEX cd.idx\n");
  r = runKsutilIn(dir, "-H", "LC_ALL=C");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() + "Err: Cannot open file  !?!\n     Does the path exist ?\n\n");

  mkdir((dir / "idx").c_str(), 0755);
  writeFile(dir / "a.bbs", "A.ZIP        x\n");
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "HD A \"C:\\NO QUOTE a.bbs\n" +
                                    "HD A D a.bbs !" + std::string(20, 'P') + "\nHD A " +
                                    dir.path() + " a.bbs\n");
  r = runKsutilIn(dir, "-H", english, "ulimit -f 0");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, banner() +
                       "Err: Area line refused (closing \" missing): HD A \"C:\\NO QUOTE A.BBS\n"
                       "Err: Area line refused (password longer than 19 characters): HD A D "
                       "A.BBS !***\n"
                       "a.bbs\n"
                       "  Files: 1, long names: 0, not on disk: 1\n"
                       "Err: Cannot write file idx/HD.IDX !?!\n");
}

// LANGUAGE de is German whatever the locale; a language without catalog is German too,
// which a line in the locale's language says.
TEST(KsutilProcess, GermanFromTheConfigurationAndUnknownLanguages) {
  struct Case {
    const char* firstLines;
    const char* environment;
    std::string notice;
  } cases[] = {
      {"LANGUAGE de\n", "LANG=en_US.UTF-8 LC_CTYPE=C", ""},
      {"LANGUAGE DE\n", "LANGUAGE=en LANG=de_DE.UTF-8 LC_CTYPE=C", ""},
      {"LANGUAGE en\nLANGUAGE de\n", "LC_ALL=C", ""},
      {"LANGUAGE xx\n", "LC_ALL=C", "Err: Keine Texte f\x81r die Sprache xx, es bleibt Deutsch\n"},
      {"LANGUAGE xx\n", "LANG=en_US.UTF-8 LC_CTYPE=C",
       "Err: No texts for language xx, German is used\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeSample(dir, c.firstLines);
    Result r = runKsutilIn(dir, "", c.environment);
    EXPECT_EQ(r.code, 0) << c.firstLines << c.environment;
    EXPECT_EQ(r.out, banner() + c.notice + kUsage) << c.firstLines << c.environment;
    r = runKsutilIn(dir, "-H", c.environment);
    EXPECT_EQ(r.code, 1) << c.firstLines << c.environment;
    EXPECT_EQ(r.out, banner() + c.notice + kGermanSampleRun) << c.firstLines << c.environment;
  }
}

}  // namespace

namespace {

// The long-name index as its header names it: count, then the names in record order and
// the sorted record numbers.
struct LongNameFile {
  std::vector<std::string> names;
  std::vector<int> flags;  // 1 name cut in the main index, 2 not on disk
  std::vector<uint32_t> sorted;
};

uint32_t getLe32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

LongNameFile longNameFile(const std::string& bytes) {
  LongNameFile file;
  if (bytes.size() < 32 || bytes.compare(0, 8, std::string("KSLNAME\x1A", 8)) != 0) return file;
  uint32_t count = getLe32(bytes, 12), records = getLe32(bytes, 16), sorted = getLe32(bytes, 20),
           names = getLe32(bytes, 24);
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = records + 8 * i;
    file.names.push_back(bytes.substr(names + getLe32(bytes, at),
                                      static_cast<unsigned char>(bytes[at + 4])));
    file.flags.push_back(bytes[at + 5]);
    file.sorted.push_back(getLe32(bytes, sorted + 4 * i));
  }
  return file;
}

TEST(KsutilProcess, LongNamesAsOnDiskBesideTheIndexFiles) {
  TempDir dir;
  for (const char* d : {"idx", "files", "files/old", "flat", "flat/sub", "flat/sub/deeper"})
    mkdir((dir / d).c_str(), 0755);
  for (const char* f : {"files/linux-6.1.tar.gz", "files/readme.txt", "files/old/oldtool.zip",
                        "files/old/older.zip", "flat/zeta.zip", "flat/My-Long-Document.pdf",
                        "flat/sub/inner.zip", "flat/sub/deeper/deep.zip", "flat/.hidden"})
    writeFile(dir / f, "x");
  writeFile(dir / "files/files.bbs",
            "LINUX-6.1.TAR.GZ  Linux kernel 6.1\r\n"
            "README.TXT   Lies mich\r\n"
            "old/oldtool.zip Altes Werkzeug\r\n"
            "OLD\\OLDER.ZIP Noch aelter\r\n"
            "Not-On-Disk-Long.zip Fehlt\r\n");
  writeFile(dir / "flat/descs.bbs", "ZETA.ZIP     Letzte\r\nSUB/INNER.ZIP Innen\r\n");
  writeFile(dir / "ksutil.cfg",
            "DRIVE C: .\n"
            "HDMAININDEX idx/hd.idx\nHDMAINPATHINDEX idx/hd.pth\nHDMAINDESCINDEX idx/hd.dsc\n"
            "HDLONGINDEX idx/names.lng\n"  // names are upper-cased like every value
            "HD A C:\\FILES C:\\FILES\\FILES.BBS\n"
            "HD A C:\\FLAT C:\\FLAT\\DESCS.BBS *\n"
            "HD K C:\\FLAT\\SUB **\n");
  Result r = runKsutil(dir, "-H");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, banner() + "./files/files.bbs\n" + areaCounts(5, 2, 1) + "./flat/descs.bbs\n" +
                       areaCounts(2, 1, 0) + areaCounts(2, 0, 0) + totalCounts(9, 3, 1));

  EXPECT_EQ(readFile(dir / "idx/HD.PTH"),
            pathRecord("C:\\FILES\\", "", 1) + pathRecord("C:\\FILES\\OLD\\", "", 1) +
                pathRecord("C:\\FLAT\\", "", 1) + pathRecord("C:\\FLAT\\SUB\\", "", 2) +
                pathRecord("C:\\FLAT\\SUB\\deeper\\", "", 2));
  // Long names keep their first 12 characters in the main index; the description starts
  // after the name.
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"),
            indexRecord("LINUX-6.1.TA", 1, 1, 0, 0, 16) + indexRecord("README.TXT", 1, 2, 0, 16, 10) +
                indexRecord("OLDTOOL.ZIP", 2, 3, 0, 26, 14) +
                indexRecord("OLDER.ZIP", 2, 4, 0, 40, 11) +
                indexRecord("NOT-ON-DISK-", 1, 5, 0, 51, 5) +
                indexRecord("MY-LONG-DOCU", 3, 6, 0, 56, 0) + indexRecord("ZETA.ZIP", 3, 7, 0, 56, 7) +
                indexRecord("INNER.ZIP", 4, 8, 0, 63, 0) + indexRecord("DEEP.ZIP", 5, 9, 0, 63, 0));
  EXPECT_EQ(readFile(dir / "idx/HD.DSC"),
            "Linux kernel 6.1 Lies michAltes WerkzeugNoch aelterFehlt Letzte");

  LongNameFile names = longNameFile(readFile(dir / "idx/NAMES.LNG"));
  EXPECT_EQ(names.names,
            (std::vector<std::string>{"linux-6.1.tar.gz", "readme.txt", "oldtool.zip", "older.zip",
                                      "Not-On-Disk-Long.zip", "My-Long-Document.pdf", "zeta.zip",
                                      "inner.zip", "deep.zip"}));
  EXPECT_EQ(names.flags, (std::vector<int>{1, 0, 0, 0, 3, 1, 0, 0, 0}));
  EXPECT_EQ(names.sorted, (std::vector<uint32_t>{8, 7, 0, 5, 4, 3, 2, 1, 6}));
  EXPECT_EQ(filesIn(dir / "idx"), (std::set<std::string>{"HD.DSC", "HD.IDX", "HD.IDX.lock",
                                                         "HD.PTH", "NAMES.LNG"}));
}

// Areas indexed from their directories leave out what EXCLUDE lines name (wherever they
// stand, files and subdirectories, in either case), hidden names, and the description
// lists of every area line; an area indexed from its list keeps every file it names.
TEST(KsutilProcess, ExcludedHiddenAndListFilesAreLeftOutOfDirectoryAreas) {
  TempDir dir;
  for (const char* d : {"idx", "files", "files/sub", "files/tmp", "files/.git", "files/util"})
    mkdir((dir / d).c_str(), 0755);
  for (const char* f : {"files/a.zip", "files/Zebra.zip", "files/upload.TMP", "files/core",
                        "files/.hidden", "files/sub/b.zip", "files/sub/c.tmp", "files/sub/cd.bbs",
                        "files/tmp/t.zip", "files/.git/config", "files/util/u.zip",
                        "files/util/u.tmp", "files/\xC3\x84pfel.zip"})
    writeFile(dir / f, "x");
  writeFile(dir / "files/files.bbs", "A.ZIP       Alpha\r\n");
  writeFile(dir / "files/util/files.bbs", "U.ZIP       Util\r\nU.TMP       Temp\r\n");
  writeFile(dir / "ksutil.cfg", std::string(kHdIndexes) + "EXCLUDE *.tmp\n" + "HD A " +
                                    dir.path() + "/files " + dir.path() + "/files/files.bbs **\n" +
                                    "HD A " + dir.path() + "/files/util " + dir.path() +
                                    "/files/util/files.bbs\n" + "CD A " + dir.path() +
                                    "/files/sub " + dir.path() + "/files/sub/cd.bbs\n" +
                                    "EXCLUDE core\nEXCLUDE\ttmp\nEXCLUDE [x-z]*\n"
                                    "EXCLUDE \xC3\xA4*\n");
  Result r = runKsutil(dir, "-H");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, banner() + dir.path() + "/files/files.bbs\n" + areaCounts(3, 0, 0) +
                       dir.path() + "/files/util/files.bbs\n" + areaCounts(2, 0, 0) +
                       totalCounts(5, 0, 0));
  EXPECT_EQ(readFile(dir / "idx/HD.IDX"),
            indexRecord("A.ZIP", 1, 1, 0, 0, 5) + indexRecord("B.ZIP", 2, 2, 0, 5, 0) +
                indexRecord("U.ZIP", 3, 3, 0, 5, 0) + indexRecord("U.ZIP", 4, 4, 0, 5, 4) +
                indexRecord("U.TMP", 4, 5, 0, 9, 4));
  EXPECT_EQ(readFile(dir / "idx/HD.DSC"), "AlphaUtilTemp");
}

}  // namespace
