// Long file names as Linux file areas have them, with area indexes built by ksutil from
// lists written in another case than the names on disk, answered by kestal as a real
// process under a frozen clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "common/index_files.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"
#include "tests/text_lines.h"

namespace ks {
namespace {

using kstest::lines;
using kstest::readFile;
using kstest::writeFile;

// kestal under a frozen clock. faketime would show every file's last-write time as the
// frozen one: the index files keep their own, which ties a long-name index to its main index.
const std::string kFrozenClock = "LANG=C faketime -f '2026-03-02 10:00:00' ";

// The report text of a packet: after the PID kludge, up to the tear line, with LF ends.
std::string reportText(const std::string& packet) {
  size_t pid = packet.find("\x01PID:");
  size_t start = packet.find('\r', pid) + 1;
  size_t end = packet.find("\r\n--- Kestal/2 V1.12l\r\r\n");
  if (pid == std::string::npos || end == std::string::npos) return "(no report)";
  std::string text = packet.substr(start, end - start);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The answered table of a report: the lines after its rule, up to the footer line (or
// the first empty line when there are refusals).
std::string answeredTable(const std::string& report) {
  size_t rule = report.find("\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4  ");
  if (rule == std::string::npos) return "(no table)";
  size_t start = report.find('\n', rule) + 1;
  size_t end = report.find("\n\n", start);
  if (end == std::string::npos) end = report.rfind('\n', report.size() - 2);
  return report.substr(start, end - start + 1);
}

class LongNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "faketime missing";
    for (const char* d : {"files", "files/old", "privat", "out", "idx", "cd", "tmp", "flat"})
      mkdir((dir_ / d).c_str(), 0755);
    writeFile(dir_ / "files/linux-6.1.tar.gz", std::string(1500, 'l'));
    writeFile(dir_ / "files/my-long-filename-utility.zip", "utility");
    writeFile(dir_ / "files/readme.txt", "readme");
    writeFile(dir_ / "files/a.zip", "0123456789");
    writeFile(dir_ / "files/old/oldtool.zip", "old");
    writeFile(dir_ / "files/old/older.zip", "older");
    writeFile(dir_ / "files/files.bbs",
              "LINUX-6.1.TAR.GZ Linux kernel 6.1\r\n"
              "my-long-filename-utility.zip    Ein Werkzeug mit langem Namen\r\n"
              "README.TXT   Lies mich\r\n"
              "A.ZIP        Erste Datei\r\n"
              "old/oldtool.zip Altes Werkzeug\r\n"
              "OLD\\OLDER.ZIP Noch aelter\r\n");
    writeFile(dir_ / "privat/geheimes-archiv.zip", "secret");
    writeFile(dir_ / "privat/files.bbs", "geheimes-archiv.zip Privat\r\n");
    writeFile(dir_ / "flat/sunrise-photo.jpeg", "jpeg");
    writeFile(dir_ / "cd/cd-long-name.tar.gz", "from the cd");
    writeFile(dir_ / "cd/files.bbs", "CD-LONG-NAME.TAR.GZ Von der CD\r\n");
    writeFile(dir_ / "ksutil.cfg",
              "DRIVE C: .\nDRIVE D: cd\n"
              "HDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\nHDMAINDESCINDEX C:\\IDX\\HD.DSC\n"
              "CDMAININDEX C:\\IDX\\CD.IDX\nCDMAINPATHINDEX C:\\IDX\\CD.PTH\nCDMAINDESCINDEX C:\\IDX\\CD.DSC\n"
              "HD A C:\\FILES C:\\FILES\\FILES.BBS\n"
              "HD A C:\\PRIVAT C:\\PRIVAT\\FILES.BBS ! GEHEIM\n"
              "HD A C:\\FLAT *\n"
              "CD A D:\\ D:\\FILES.BBS\n");
    ASSERT_EQ(shell(std::string(KESTAL_BIN_DIR "/ksutil -H >/dev/null && ") +
                    KESTAL_BIN_DIR "/ksutil -C >/dev/null").code, 0);
    writeFile(dir_ / "head.txt", "Hallo @YOURNAME\n");
    writeFile(dir_ / "foot.txt", "@ESFILES @ESKILOB @NOFILES\n");
    config_ =
        "DRIVE C: .\nDRIVE D: cd\nLOGFILE C:\\KESTAL.LOG\nPKTPATH C:\\OUT\nSYSOP Sysop Name\n"
        "ADDRESS * 2:246/1\nPASSWORDFILE NEIN\nKSHEADER C:\\HEAD.TXT\nKSFOOTER C:\\FOOT.TXT\n"
        "TEXTFILENOTFOUND nicht gefunden\nTEXTPWERROR falsches Passwort\n"
        "TEXTNOREQ gesperrt\nTEXTLIMFILES zu viele Files\nKLIMITFILES * 20\n"
        "HDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\nHDMAINDESCINDEX C:\\IDX\\HD.DSC\n"
        "CDMAININDEX C:\\IDX\\CD.IDX\nCDMAINPATHINDEX C:\\IDX\\CD.PTH\nCDMAINDESCINDEX C:\\IDX\\CD.DSC\n"
        "USERBBS N\nUSERTIC N\n";
    srif_ = "Sysop Hans\nAKA 2:246/13@fidonet\nBaud 33600\nRequestList call.req\n"
            "ResponseList call.rsp\nRemoteStatus UNPROTECTED\nSystemStatus LISTED\n";
  }

  kstest::CommandResult shell(const std::string& command) {
    return kstest::runCommand("cd '" + dir_.path() + "' && " + command + " 2>&1");
  }
  kstest::CommandResult call(const std::string& requests, const std::string& extraConfig = "",
                             const std::string& task = "1") {
    writeFile(dir_ / "kestal.cfg", config_ + extraConfig);
    writeFile(dir_ / "call.srf", srif_);
    writeFile(dir_ / "call.req", requests);
    return shell(kFrozenClock + std::string(KESTAL_BIN_DIR "/kestal call.srf ") +
                 task);
  }
  std::vector<std::string> response() { return lines(readFile(dir_ / "call.rsp")); }
  // The response lines after the packet.
  std::vector<std::string> files() {
    std::vector<std::string> listed = response();
    if (!listed.empty()) listed.erase(listed.begin());
    return listed;
  }
  std::string abs(const std::string& name) { return dir_ / name; }
  std::string report() {
    std::vector<std::string> listed = response();
    if (listed.empty() || listed[0].size() < 2) return "(no packet)";
    return reportText(readFile(listed[0].substr(1)));
  }

  // Adds "Weekly Report.txt" to the flat area, last written at when (if given), indexes
  // anew and returns its path.
  std::string indexWeekly(const char* when = nullptr) {
    writeFile(dir_ / "flat/Weekly Report.txt", "weekly");
    if (when) {
      EXPECT_EQ(shell(std::string("touch -d '") + when + "' 'flat/Weekly Report.txt'").code, 0);
    }
    EXPECT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
    return abs("flat/Weekly Report.txt");
  }

  kstest::TempDir dir_;
  std::string config_, srif_;
};

TEST_F(LongNames, RequestedByNameInAnyCaseAndNamedAsOnDisk) {
  ASSERT_EQ(call("linux-6.1.tar.gz\r\nMY-LONG-FILENAME-UTILITY.ZIP\r\nreadme.txt\r\n").code, 0);
  EXPECT_EQ(files(), (std::vector<std::string>{abs("files/linux-6.1.tar.gz"),
                                               abs("files/my-long-filename-utility.zip"),
                                               abs("files/readme.txt")}));
  EXPECT_EQ(answeredTable(report()),
            "linux-6.1.tar.gz\n"
            "                  1500  Linux kernel 6.1\n"
            "my-long-filename-utility.zip\n"
            "                     7  Ein Werkzeug mit langem Namen\n"
            "readme.txt           6   Lies mich\n");
  std::string log = readFile(dir_ / "KESTAL.LOG");
  EXPECT_NE(log.find("(Sende      1500) ./files/linux-6.1.tar.gz\n"), std::string::npos) << log;
}

TEST_F(LongNames, TheCutNameAnswersNothingAndPatternsTakeWholeNames) {
  ASSERT_EQ(call("LINUX-6.1.TA\r\nlinux*\r\n*.gz\r\nMY-*-UTILITY.ZIP\r\nOLD*.*\r\n").code, 0);
  // linux* and *.gz both take the kernel, which a call sends once; the subdirectory
  // entries are 8.3 names below the area; *.gz finds the CD file as well.
  EXPECT_EQ(files(), (std::vector<std::string>{abs("files/linux-6.1.tar.gz"),
                                               abs("files/my-long-filename-utility.zip"),
                                               abs("files/old/oldtool.zip"),
                                               abs("files/old/older.zip"),
                                               abs("cd/cd-long-name.tar.gz")}));
  std::string text = report();
  EXPECT_NE(text.find("LINUX-6.1.TA  nicht gefunden\n"), std::string::npos) << text;
}

TEST_F(LongNames, EightThreePatternsKeepTheirRulesUnlessUnixWildcardsIsSet) {
  ASSERT_EQ(call("A*\r\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{});
  ASSERT_EQ(call("A*\r\n", "UNIXWILDCARDS\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{abs("files/a.zip")});
}

TEST_F(LongNames, PasswordsLimitsAndNorequestHoldForLongNames) {
  ASSERT_EQ(call("geheimes-archiv.zip\r\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{});
  EXPECT_NE(report().find("GEHEIMES-ARCHIV.ZIP\n              falsches Passwort\n"),
            std::string::npos)
      << report();
  ASSERT_EQ(call("GEHEIMES-ARCHIV.ZIP !geheim\r\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{abs("privat/geheimes-archiv.zip")});

  ASSERT_EQ(call("linux-6.1.tar.gz\r\nreadme.txt\r\n", "KLIMITFILES * 1\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{abs("files/linux-6.1.tar.gz")});
  EXPECT_NE(report().find("README.TXT    zu viele Files\n"), std::string::npos);

  // The NOREQUEST entry is compared without regard to case, by name and by pattern.
  ASSERT_EQ(call("my-long-filename-utility.zip\r\nmy*\r\n",
                 "NOREQUEST My-Long-Filename-Utility.Zip\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(LongNames, CdFilesAreCopiedUnderTheirNameOnDiskAndBinkdGetsLongNames) {
  ASSERT_EQ(call("cd-long-name.tar.gz\r\n", "TEMPDIR C:\\TMP\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{"^" + abs("tmp/1/cd-long-name.tar.gz")});
  EXPECT_EQ(readFile(dir_ / "tmp/1/cd-long-name.tar.gz"), "from the cd");

  ASSERT_EQ(call("linux*\r\nmy-long-filename-utility.zip\r\n", "MAILER BINKLEY\n", "1BINKD").code, 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"+" + abs("files/linux-6.1.tar.gz"),
                                               "+" + abs("files/my-long-filename-utility.zip")}));
}

// The BBS list and the TIC file name a file as binkd sends it, as it is on disk: an index
// file, and a magic name's target, which the configuration holds upper-cased.
TEST_F(LongNames, BbsListAndTicFileNameTheFileAsOnDisk) {
  const std::string options = "USERTIC J\nUSERBBS J\n";
  const std::string magic = "MAGIC INFO " + abs("files/readme.txt") + " $Lies mich\n";
  for (const auto& request : {std::make_pair("readme.txt\r\n", options),
                              std::make_pair("INFO\r\n", options + magic)}) {
    ASSERT_EQ(call(request.first, request.second).code, 0);
    std::vector<std::string> listed = files();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1], abs("files/readme.txt"));
    std::string tic, bbs;
    for (const std::string& line : listed) {
      if (line.size() > 4 && line.substr(line.size() - 4) == ".tic") tic = readFile(line.substr(1));
      else if (line[0] == '^') bbs = readFile(line.substr(1));
    }
    EXPECT_NE(tic.find("File readme.txt\r\n"), std::string::npos) << request.first << tic;
    EXPECT_NE(bbs.find("readme.txt"), std::string::npos) << request.first << bbs;
    EXPECT_EQ(bbs.find("README.TXT"), std::string::npos) << request.first << bbs;
  }
}

TEST_F(LongNames, AnAreaIndexedFromItsDirectoryWithoutAList) {
  for (const char* request : {"SUNRISE-PHOTO.JPEG\r\n", "sun*\r\n"}) {
    ASSERT_EQ(call(request).code, 0);
    EXPECT_EQ(files(), std::vector<std::string>{abs("flat/sunrise-photo.jpeg")}) << request;
    EXPECT_NE(report().find("sunrise-photo.jpeg\n                     4  \n"), std::string::npos)
        << report();
  }
}

// A subdirectory whose Linux name reads as a DOS path out of its area: ksutil leaves it
// out, and a record of it in an index as ksutil wrote it before sends nothing either.
TEST_F(LongNames, ASubdirectoryNamedLikeAPathOutOfItsAreaSendsNothing) {
  for (const char* d : {"tree", "tree/x", "tree/x\\..\\..\\outside", "outside"})
    mkdir((dir_ / d).c_str(), 0755);
  writeFile(dir_ / "outside/secret.txt", "secret");
  writeFile(dir_ / "ksutil.cfg", readFile(dir_ / "ksutil.cfg") + "HD A C:\\TREE **\n");
  kstest::CommandResult indexed = shell("LANG=C " KESTAL_BIN_DIR "/ksutil -H");
  ASSERT_EQ(indexed.code, 0) << indexed.out;
  EXPECT_NE(indexed.out.find("  ./tree/x\\..\\..\\outside: Name mit \"\\\" w\x81rde als Pfad "
                             "gelesen, nicht aufgenommen\n"),
            std::string::npos)
      << indexed.out;
  ASSERT_EQ(call("secret.txt\r\nsecret*\r\n").code, 0);
  EXPECT_TRUE(files().empty());
  EXPECT_NE(report().find("SECRET.TXT    nicht gefunden\nSECRET*       nicht gefunden\n"),
            std::string::npos)
      << report();

  PathEntry path{};
  setField(path.path, kPathField, "C:\\TREE\\x\\..\\..\\outside\\");
  path.accessLevel = 1;
  unsigned char pathBytes[kPathEntrySize];
  encodePathEntry(path, pathBytes);
  std::string paths = readFile(dir_ / "idx/HD.PTH");
  IndexEntry entry{};
  setField(entry.name, kNameField, "SECRET.TXT");
  entry.pathNumber = static_cast<int32_t>(paths.size() / kPathEntrySize + 1);
  entry.descOffset = static_cast<int32_t>(readFile(dir_ / "idx/HD.DSC").size());
  unsigned char entryBytes[kIndexEntrySize];
  encodeIndexEntry(entry, entryBytes);
  writeFile(dir_ / "idx/HD.PTH", paths + std::string(reinterpret_cast<char*>(pathBytes), kPathEntrySize));
  writeFile(dir_ / "idx/HD.IDX", readFile(dir_ / "idx/HD.IDX") +
                                     std::string(reinterpret_cast<char*>(entryBytes), kIndexEntrySize));
  ASSERT_EQ(std::remove((dir_ / "idx/HD.IDX.lng").c_str()), 0);
  ASSERT_EQ(call("secret.txt\r\n").code, 0);
  EXPECT_TRUE(files().empty());
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find("secret.txt (Name fuehrt aus dem Verzeichnis)\n"),
            std::string::npos)
      << readFile(dir_ / "KESTAL.LOG");
}

TEST_F(LongNames, AFileThatCameAfterItsListEntryIsLookedUp) {
  writeFile(dir_ / "files/files.bbs",
            readFile(dir_ / "files/files.bbs") + "LATER-ADDED-FILE.ZIP Spaeter\r\n");
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
  writeFile(dir_ / "files/later-added-file.zip", "later");
  ASSERT_EQ(call("later-added-file.zip\r\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{abs("files/later-added-file.zip")});
}

// A main index written again by another program, with as many records as before: the
// long-name index beside it no longer belongs to it; records are answered by their own
// names only, as without one.
TEST_F(LongNames, ALongNameIndexOfAnotherSetSendsNoFileItNames) {
  std::string main = readFile(dir_ / "idx/HD.IDX");
  ASSERT_GE(main.size(), 3 * kIndexEntrySize);
  std::swap_ranges(main.begin(), main.begin() + kIndexEntrySize,
                   main.begin() + 2 * kIndexEntrySize);
  writeFile(dir_ / "idx/HD.IDX", main);  // README.TXT first, the kernel third
  ASSERT_EQ(call("linux-6.1.tar.gz\r\nreadme.txt\r\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{abs("files/readme.txt")});
  EXPECT_NE(report().find("LINUX-6.1.TAR.GZ\n              nicht gefunden\n"), std::string::npos)
      << report();
}

TEST_F(LongNames, ASetWithoutTheLongNameIndexIsAnsweredAsBefore) {
  ASSERT_EQ(std::remove((dir_ / "idx/HD.IDX.lng").c_str()), 0);
  ASSERT_EQ(call("linux-6.1.tar.gz\r\nLINUX-6.1.TA\r\nreadme.txt\r\n").code, 0);
  // The old set knows only the cut name; its file is looked up without regard to case.
  EXPECT_EQ(files(), (std::vector<std::string>{abs("files/readme.txt")}));
  std::string text = report();
  EXPECT_NE(text.find("README.TXT           6   Lies mich\n"), std::string::npos) << text;
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find("(Fehlt) ./files/LINUX-6.1.TA\n"),
            std::string::npos);
}

// An index rewritten by another program with as many records: the record that held the
// long name now holds README, and the old long-name index still calls it cut and sorts it
// under its long name. It no longer belongs to the main index: README is found alone too.
// Should the main index keep the old size and time, the cut name still fits no
// 6-character name: the withdrawn file is not sent, README is.
TEST_F(LongNames, ACutNameOfAnOldLongNameIndexFitsOnlyItsTwelveCharacters) {
  writeFile(dir_ / "files/readme-withdrawn-secret.zip", "secret");
  writeFile(dir_ / "files/README", "readme");
  writeFile(dir_ / "files/files.bbs", "readme-withdrawn-secret.zip Zurueckgezogen\r\n"
                                      "A.ZIP        Erste Datei\r\n");
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null && cp -p idx/HD.IDX written.idx").code, 0);
  std::string main = readFile(dir_ / "idx/HD.IDX");
  ASSERT_EQ(main.substr(0, 13), std::string("README-WITHD\0", 13));
  main.replace(0, kNameField, std::string("README").append(kNameField - 6, '\0'));
  writeFile(dir_ / "idx/HD.IDX", main);
  ASSERT_EQ(call("README\r\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{abs("files/README")});

  ASSERT_EQ(shell("touch -r written.idx idx/HD.IDX").code, 0);
  ASSERT_EQ(call("readme-withdrawn-secret.zip\r\nREADME\r\n").code, 0);
  EXPECT_EQ(files(), std::vector<std::string>{abs("files/README")});
  EXPECT_NE(report().find("README-WITHDRAWN-SECRET.ZIP\n              nicht gefunden\n"),
            std::string::npos)
      << report();
}

// The long-name index holds the size and last-write time of the main index ksutil wrote
// with it: a copy that keeps the times still fits, a touched main index does not (the long
// name is then unknown), and the next ksutil run makes the set whole again.
TEST_F(LongNames, ALongNameIndexIsUsedOnlyWithTheMainIndexItWasWrittenWith) {
  const std::vector<std::string> sent{abs("files/linux-6.1.tar.gz")};
  struct Case {
    const char* step;
    std::vector<std::string> sent;
  } cases[] = {
      {KESTAL_BIN_DIR "/ksutil -H >/dev/null", sent},
      {"cp -p idx/HD.IDX copy.idx && cp -p copy.idx idx/HD.IDX", sent},
      {"touch -d '2026-03-01 12:00:00' idx/HD.IDX", {}},
      {KESTAL_BIN_DIR "/ksutil -H >/dev/null", sent},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(shell(c.step).code, 0) << c.step;
    ASSERT_EQ(call("linux-6.1.tar.gz\r\n").code, 0);
    EXPECT_EQ(files(), c.sent) << c.step;
  }
}

// kestal CFG names a set whose long-name index a call would not use, as a warning: calls
// are answered, without the long names.
TEST_F(LongNames, TheConfigurationTestWarnsOfALongNameIndexThatIsNotUsed) {
  writeFile(dir_ / "kestal.cfg", config_);
  const std::string line = "\nZeile 15: Warnung: HDMAININDEX: Langnamen-Index ./idx/HD.IDX.lng ";
  struct Case {
    const char* step;
    std::string warning;
  } cases[] = {
      {"true", ""},
      {"touch -d '2026-03-01 12:00:00' idx/HD.IDX",
       line + "geh\x94rt nicht zum Hauptindex, ksutil -H ausf\x81hren\n"},
      {KESTAL_BIN_DIR "/ksutil -H >/dev/null", ""},
      {"printf '\\001' | dd of=idx/HD.IDX.lng bs=1 seek=8 conv=notrunc 2>/dev/null",
       line + "ist von einer \x84lteren Version, ksutil -H ausf\x81hren\n"},
      // A set an older ksutil built, as an old installation brings it along: no long names.
      {"rm idx/HD.IDX.lng",
       line + "fehlt, der Index ist von einer \x84lteren Version: ksutil -H ausf\x81hren\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(shell(c.step).code, 0) << c.step;
    kstest::CommandResult r = shell("LANG=C " KESTAL_BIN_DIR "/kestal CFG");
    EXPECT_EQ(r.code, 0) << r.out;
    if (c.warning.empty()) EXPECT_EQ(r.out.find("Langnamen-Index"), std::string::npos) << r.out;
    else EXPECT_NE(r.out.find(c.warning), std::string::npos) << r.out;
  }
}

// UTF-8 names on disk: a letter matches its other case, never another letter that the
// code page 850 upper case makes of it (the second byte of Ä is ä in code page 850).
TEST_F(LongNames, Utf8NamesMatchTheirOwnLettersInEitherCase) {
  writeFile(dir_ / "flat/\xC3\x84pfel.zip", "apples");             // Äpfel.zip
  writeFile(dir_ / "flat/\xC3\x8Epfel.zip", "islands");            // Îpfel.zip
  writeFile(dir_ / "flat/\xC5\x81\xC3\xB3" "d\xC5\xBA-stadtplan.pdf", "lodz");   // Łódź-...
  writeFile(dir_ / "flat/\xC5\x9A\xC3\xB3" "d\xC5\xBA-stadtplan.pdf", "sodz");   // Śódź-...
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
  const std::string apples = abs("flat/\xC3\x84pfel.zip");
  const std::string lodz = abs("flat/\xC5\x81\xC3\xB3" "d\xC5\xBA-stadtplan.pdf");
  struct Case {
    const char* request;
    std::vector<std::string> sent;
  } cases[] = {
      {"\xC3\x84pfel.zip\r\n", {apples}},                        // Äpfel.zip
      {"\xC3\xA4PFEL.ZIP\r\n", {apples}},                        // äPFEL.ZIP
      {"\xC3\xA4" "pf*.*\r\n", {apples}},                        // äpf*.* (8.3 rules)
      {"\xC3\xA4pfel.zip\r\n\xC3\x8Epfel.zip\r\n", {apples, abs("flat/\xC3\x8Epfel.zip")}},
      {"\xC5\x82\xC3\x93" "D\xC5\xBA-STADTPLAN.PDF\r\n", {lodz}},  // łÓDź-STADTPLAN.PDF
      {"*\xC3\xB3" "d\xC5\xBA-*\r\n", {lodz, abs("flat/\xC5\x9A\xC3\xB3" "d\xC5\xBA-stadtplan.pdf")}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(call(c.request).code, 0);
    EXPECT_EQ(files(), c.sent) << c.request;
  }
}

// A name with a blank, as a Linux area indexed from its directory has it: requested in
// quotes, or by a pattern, it is sent; a refusal names the request as the caller wrote it.
// Other mailers are given the path as it is.
// A request for the file "Weekly Report.txt" of the flat area: the files sent, and a text
// of the report's refusal (nullptr: none).
struct WeeklyCase {
  const char* request;
  std::vector<std::string> sent;
  const char* refused;
};

TEST_F(LongNames, AQuotedNameWithABlankIsSentWhole) {
  const std::string weekly = indexWeekly();
  const WeeklyCase cases[] = {
      {"\"Weekly Report.txt\"\r\n", {weekly}, nullptr},
      {"\"weekly report.txt\" !any\r\n", {weekly}, nullptr},
      {"week*\r\n", {weekly}, nullptr},
      {"\"Weekly Report.zip\"\r\n", {}, "\"WEEKLY REPORT.ZIP\"\n              nicht gefunden\n"},
      {"\"Weekly Report.txt\r\n", {weekly}, nullptr},
      // Unquoted, the name ends at the blank; the refusal names the whole request.
      {"Weekly Report.txt !pw\r\n", {}, "WEEKLY REPORT.TXT\n              nicht gefunden\n"},
  };
  for (const WeeklyCase& c : cases) {
    ASSERT_EQ(call(c.request, "TEMPDIR C:\\TMP\n").code, 0);
    EXPECT_EQ(files(), c.sent) << c.request;
    std::string text = report();
    if (c.refused) EXPECT_NE(text.find(c.refused), std::string::npos) << c.request << text;
    else EXPECT_NE(text.find("Weekly Report.txt\n                     6  \n"), std::string::npos) << text;
  }
  EXPECT_TRUE(kstest::filesIn(dir_ / "tmp/1").empty());
}

// A quoted name takes an update time after its closing quote, before or after a password.
TEST_F(LongNames, AQuotedNameWithAnUpdateTimeIsSentOnlyWhenNewer) {
  const std::string weekly = indexWeekly("2026-03-01 12:00:00 UTC");
  const WeeklyCase cases[] = {
      {"\"Weekly Report.txt\" +1772366399\r\n", {weekly}, nullptr},
      {"\"weekly report.txt\" +1772366399 !any\r\n", {weekly}, nullptr},
      {"\"Weekly Report.txt\" +1772366400\r\n", {},
       "\"WEEKLY REPORT.TXT\"\n              Datei nicht neuer als angefragt\n"},
      {"\"Weekly Report.txt\" !any +1772366400\r\n", {},
       "\"WEEKLY REPORT.TXT\"\n              Datei nicht neuer als angefragt\n"},
  };
  for (const WeeklyCase& c : cases) {
    writeFile(dir_ / "kestal.cfg", config_);
    writeFile(dir_ / "call.srf", srif_);
    writeFile(dir_ / "call.req", c.request);
    // NO_FAKE_STAT: the file keeps its own date under the frozen clock.
    ASSERT_EQ(shell("NO_FAKE_STAT=1 " + kFrozenClock + KESTAL_BIN_DIR "/kestal call.srf 1").code, 0);
    EXPECT_EQ(files(), c.sent) << c.request;
    std::string text = report();
    if (c.refused) EXPECT_NE(text.find(c.refused), std::string::npos) << c.request << text;
    else EXPECT_EQ(text.find("nicht neuer"), std::string::npos) << c.request << text;
  }
}

// binkd reads a response line only up to its first blank: a file with a blank in its name
// goes to it through a link in TEMPDIR named with "_" for each blank, deleted once sent, and
// the report names both. A link of another call of the task in the way: this call's link
// goes into a directory of its own, under the same name.
TEST_F(LongNames, BinkdGetsANameWithABlankThroughALinkInTheTempDirectory) {
  writeFile(dir_ / "flat/Weekly Report.txt", "weekly");
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
  const std::string config = "MAILER BINKLEY\nTEMPDIR C:\\TMP\nUSERTIC J\nUSERBBS N\n";
  for (const char* request : {"\"Weekly Report.txt\" !pw\r\n", "w*\r\n"}) {
    ASSERT_EQ(shell("rm -rf tmp/1 out/*").code, 0);
    ASSERT_EQ(call(request, config, "1BINKD").code, 0);
    std::vector<std::string> listed = files();
    ASSERT_GE(listed.size(), 2u) << request;
    EXPECT_EQ(listed[0], "-" + abs("tmp/1/Weekly_Report.txt")) << request;
    EXPECT_EQ(readFile(dir_ / "tmp/1/Weekly_Report.txt"), "weekly");
    EXPECT_EQ(readFile(dir_ / "flat/Weekly Report.txt"), "weekly");
    std::string tic = readFile(listed[1].substr(1));
    EXPECT_NE(tic.find("File Weekly_Report.txt\r\nSize 6\r\n"), std::string::npos) << tic;
    EXPECT_NE(report().find("Weekly Report.txt (gesendet als Weekly_Report.txt)\n                     6  \n"),
              std::string::npos)
        << report();
  }
  struct stat linked {};
  ASSERT_EQ(stat((dir_ / "tmp/1/Weekly_Report.txt").c_str(), &linked), 0);
  EXPECT_EQ(linked.st_nlink, 2u);  // a link, not a copy

  // The earlier call's link is still waiting to be sent.
  ASSERT_EQ(call("\"Weekly Report.txt\"\r\n", config, "1BINKD").code, 0);
  std::vector<std::string> listed = files();
  ASSERT_GE(listed.size(), 1u);
  EXPECT_NE(listed[0], "-" + abs("tmp/1/Weekly_Report.txt"));
  EXPECT_EQ(listed[0].substr(0, abs("tmp/1/").size() + 1), "-" + abs("tmp/1/"));
  EXPECT_EQ(listed[0].substr(listed[0].size() - 18), "/Weekly_Report.txt");
  EXPECT_EQ(readFile(listed[0].substr(1)), "weekly");

  ASSERT_EQ(call("\"Weekly Report.txt\"\r\n", config + "LANGUAGE en\n", "1BINKD").code, 0);
  EXPECT_NE(report().find("Weekly Report.txt (sent as Weekly_Report.txt)\n                     6  \n"),
            std::string::npos)
      << report();
}

// A UTF-8 name on disk with a UTF-8 description in its list, requested as a DOS caller
// types it (code page 850) and as a Linux caller does (UTF-8): the file goes out under its
// name on disk, and the report, the BBS list and the TIC's description show both texts in
// code page 850, where a character the code page lacks becomes "?".
TEST_F(LongNames, AUtf8NameIsFoundFromCodePage850AndShownInIt) {
  writeFile(dir_ / "files/\xC3\x9C" "bersicht.txt", "overview!!!");  // Übersicht.txt
  writeFile(dir_ / "files/files.bbs",
            readFile(dir_ / "files/files.bbs") +
                "\xC3\x9C" "bersicht.txt \xC3\x9C" "bersicht \xC3\xBC" "ber alle Dateien "
                "\xE2\x80\x93 M\xC3\xA4rz\r\n");  // Übersicht über alle Dateien – März
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
  const std::string onDisk = abs("files/\xC3\x9C" "bersicht.txt");
  const std::string description = "\x9A" "bersicht \x81" "ber alle Dateien ? M\x84rz";
  for (const char* request : {"\x9A" "bersicht.txt\r\n", "\xC3\x9C" "bersicht.txt\r\n"}) {
    ASSERT_EQ(call(request, "USERTIC J\nUSERBBS J\n").code, 0);
    std::vector<std::string> listed = files();
    ASSERT_EQ(listed.size(), 3u) << request;
    EXPECT_EQ(listed[1], onDisk);
    const std::string text = report();
    EXPECT_NE(text.find("\n  -->  \x9A" "bersicht.txt\n"), std::string::npos) << text;
    EXPECT_EQ(answeredTable(text), "\x9A" "bersicht.txt\n"
                                   "                    11  " + description + "\n");
    std::string tic, bbs;
    for (const std::string& line : listed) {
      if (line.size() > 4 && line.substr(line.size() - 4) == ".tic") tic = readFile(line.substr(1));
      else if (line[0] == '^') bbs = readFile(line.substr(1));
    }
    // The TIC processor looks for the file under the name it arrives with.
    EXPECT_NE(tic.find("\r\nFile \xC3\x9C" "bersicht.txt\r\nSize 11\r\nDesc " + description + "\r\n"),
              std::string::npos) << tic;
    EXPECT_EQ(bbs, "\x9A" "bersicht.txt " + description + "\r\n");
  }
}

// The echo shows a long name as the caller wrote it, an 8.3 name upper-cased as before.
TEST_F(LongNames, TheEchoShowsLongNamesAsTyped) {
  ASSERT_EQ(call("Linux-6.1.tar.GZ\r\nreadme.txt\r\nmy-long-f* !geheim\r\nlinux*\r\n").code, 0);
  EXPECT_NE(report().find("\n  -->  Linux-6.1.tar.GZ\n  -->  README.TXT\n  -->  my-long-f*\n"
                          "  -->  LINUX*\n"),
            std::string::npos)
      << report();
}

// A call compares at most 100 patterns with long names; the rest are refused with one
// line in the report and one in the log, and none of them is listed on its own.
TEST_F(LongNames, PatternsOverTheHundredAreRefusedAsOne) {
  std::string requests;
  for (int i = 1; i <= 102; ++i) requests += "*-" + std::to_string(i) + "-*\r\n";
  requests += "my-long*\r\n";
  ASSERT_EQ(call(requests).code, 0);
  std::string text = report();
  const std::string refusal = "Requestliste  Zu viele Suchmuster, 3 nicht bearbeitet (max. 100)\n";
  EXPECT_NE(text.find("*-100-*       nicht gefunden\n" + refusal), std::string::npos) << text;
  EXPECT_EQ(text.find("*-101-*       nicht"), std::string::npos) << text;
  EXPECT_EQ(text.find("MY-LONG*      nicht"), std::string::npos) << text;
  EXPECT_EQ(files(), std::vector<std::string>{});
  std::string log = readFile(dir_ / "KESTAL.LOG");
  EXPECT_NE(log.find("- 02.03.26 10:00:00 - (Max Zeilen) Requestliste: Zu viele Suchmuster, 3 "
                     "nicht bearbeitet (max. 100)\n"),
            std::string::npos)
      << log;
}

// 1,000 patterns whose fixed start names every record of a 40,000-record index: the call
// keeps no list of their records (160 MB), and ends as usual within 150 MB of address space.
TEST_F(LongNames, PatternsWithAWideFixedStartKeepTheCallSmall) {
  std::string list;
  for (int i = 0; i < 40000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "F%07d.ZIP Datei\r\n", i);
    list += line;
  }
  writeFile(dir_ / "files/files.bbs", list);
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
  writeFile(dir_ / "files/f0010001.zip", "found");
  std::string requests;
  for (int i = 1; i <= 1000; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "F???%04d.ZIP\r\n", i);
    requests += line;
  }
  writeFile(dir_ / "kestal.cfg", config_);
  writeFile(dir_ / "call.srf", srif_);
  writeFile(dir_ / "call.req", requests);
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;  // AddressSanitizer reserves terabytes of address space
#else
  const std::string limit = "ulimit -v 150000 && ";
#endif
  kstest::CommandResult r = shell(limit + kFrozenClock + KESTAL_BIN_DIR "/kestal call.srf 1");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(files(), std::vector<std::string>{abs("files/f0010001.zip")});
  EXPECT_NE(report().find("F???0002.ZIP  nicht gefunden\n"), std::string::npos);
}

}  // namespace
}  // namespace ks
