// The file lists ksutil writes with the index set, run as a real process: the lists byte
// for byte in both character sets, the ZIP copies, and lists replaced while being read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <zip.h>

#include <atomic>
#include <ctime>
#include <set>
#include <thread>

#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace {

using kstest::readFile;
using kstest::TempDir;
using kstest::writeFile;

// The run's clock: 2 March 2026, 10:00 UTC.
const char* const kFrozen = "2026-03-02 10:00:00";
constexpr std::time_t kDay = 24 * 60 * 60;
constexpr std::time_t kNow = 1772445600;

int runKsutil(const TempDir& dir, const std::string& args = "-H") {
  std::string command = "cd '" + dir.path() +
                        "' && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG TZ=UTC LANG=C "
                        "faketime -f '" + kFrozen + "' " KESTAL_BIN_DIR "/ksutil " + args +
                        " >out.txt 2>&1";
  return kstest::runCommand(command).code;
}

void dated(const std::string& path, std::time_t when) {
  struct utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

void file(const TempDir& dir, const std::string& name, const std::string& bytes,
          std::time_t when) {
  writeFile(dir / name, bytes);
  dated(dir / name, when);
}

const char* const kIndexes =
    "HDMAININDEX idx/hd.idx\nHDMAINPATHINDEX idx/hd.pth\nHDMAINDESCINDEX idx/hd.dsc\n"
    "BEGINMEHRZEILE |\n";

// A small base: an area read from its list with a long name, a UTF-8 name and a
// description of two lines, and an area indexed from its directory with a DIR.BBS.
void smallBase(const TempDir& dir, const std::string& listSettings) {
  mkdir((dir / "idx").c_str(), 0755);
  mkdir((dir / "files").c_str(), 0755);
  mkdir((dir / "new").c_str(), 0755);
  writeFile(dir / "files/files.bbs",
            "readme.txt   Read me first: what the node offers and\n"
            "             | how to request it\n"
            "A-Long-Name-On-Disk.tar.gz The sources\n"
            "gr\xC3\xBC\xC3\x9F" "e.txt    Gr\x81\xE1" "e aus M\x81nchen\n"
            "missing.zip  Listed, not on disk\n");
  file(dir, "files/readme.txt", "hello\n", kNow - 3 * kDay);
  file(dir, "files/A-Long-Name-On-Disk.tar.gz", std::string(1234, 's'), kNow - 400 * kDay);
  file(dir, "files/gr\xC3\xBC\xC3\x9F" "e.txt", "x", kNow - 20 * kDay);
  file(dir, "new/dir.bbs", "Neu eingetroffen\n", kNow - 30 * kDay);
  file(dir, "new/nodediff.a12", std::string(300, 'n'), kNow - kDay);
  writeFile(dir / "ksutil.cfg", std::string(kIndexes) + listSettings +
                                    "HD A files/ files/files.bbs\nHD A " + dir.path() +
                                    "/new/ *\n");
}

const char* const kLists = "HDALLFILES new/allfiles.txt\nHDNEWFILES idx/newfiles.txt\n";

// The lists lie in an area indexed from its directory (named by its absolute path, the
// lists by relative ones): they are not indexed, and so not listed either.
TEST(FileListsProcess, ListsInCodePage850) {
  TempDir dir;
  smallBase(dir, std::string(kLists) + "LISTWIDTH 60\n");
  ASSERT_EQ(runKsutil(dir), 0) << readFile(dir / "out.txt");
  const std::string rule = std::string(60, '-') + "\r\n";
  const std::string indent(35, ' ');
  EXPECT_EQ(readFile(dir / "new/allfiles.txt"),
            "Alle Dateien, Stand 2026-03-02 10:00\r\n"
            "\r\nfiles\r\n" + rule +
            "readme.txt            6 2026-02-27 Read me first: what the\r\n" +
            indent + "node offers and how to\r\n" + indent + "request it\r\n"
            "A-Long-Name-On-Disk.tar.gz\r\n"
            "                   1234 2025-01-26 The sources\r\n"
            "gr\x81\xE1" "e.txt             1 2026-02-10 Gr\x81\xE1" "e aus M\x81nchen\r\n"
            "\r\nnew: Neu eingetroffen\r\n" + rule +
            "dir.bbs              17 2026-01-31\r\n"
            "nodediff.a12        300 2026-03-01\r\n"
            "\r\nGesamt: 5 Dateien, 1558 Bytes\r\n");
  EXPECT_EQ(readFile(dir / "idx/newfiles.txt"),
            "Neue Dateien der letzten 14 Tage, Stand 2026-03-02 10:00\r\n"
            "\r\nfiles\r\n" + rule +
            "readme.txt            6 2026-02-27 Read me first: what the\r\n" +
            indent + "node offers and how to\r\n" + indent + "request it\r\n"
            "\r\nnew: Neu eingetroffen\r\n" + rule +
            "nodediff.a12        300 2026-03-01\r\n"
            "\r\nGesamt: 2 Dateien, 306 Bytes\r\n");
  EXPECT_FALSE(kstest::fileExists(dir / "new/allfiles.zip"));
}

TEST(FileListsProcess, ListsInUtf8InEnglish) {
  TempDir dir;
  smallBase(dir, std::string(kLists) + "NEWFILESDAYS 1\nLISTUTF8\nLANGUAGE en\n");
  ASSERT_EQ(runKsutil(dir), 0) << readFile(dir / "out.txt");
  const std::string rule = std::string(79, '-') + "\n";
  EXPECT_EQ(readFile(dir / "new/allfiles.txt"),
            "All files, as of 2026-03-02 10:00\n"
            "\nfiles\n" + rule +
            "readme.txt            6 2026-02-27 Read me first: what the node offers and how\n" +
            std::string(35, ' ') + "to request it\n"
            "A-Long-Name-On-Disk.tar.gz\n"
            "                   1234 2025-01-26 The sources\n"
            "gr\xC3\xBC\xC3\x9F" "e.txt             1 2026-02-10 Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen\n"
            "\nnew: Neu eingetroffen\n" + rule +
            "dir.bbs              17 2026-01-31\n"
            "nodediff.a12        300 2026-03-01\n"
            "\nTotal: 5 files, 1558 bytes\n");
  EXPECT_EQ(readFile(dir / "idx/newfiles.txt"),
            "New files of the last 1 day, as of 2026-03-02 10:00\n"
            "\nnew: Neu eingetroffen\n" + rule +
            "nodediff.a12        300 2026-03-01\n"
            "\nTotal: 1 file, 300 bytes\n");
}

// The one member of a ZIP copy, read through the library.
std::string zipMember(const std::string& path, std::string& name) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return "cannot open";
  std::string bytes;
  zip_stat_t stat;
  if (zip_get_num_entries(archive, 0) == 1 && zip_stat_index(archive, 0, 0, &stat) == 0) {
    name = stat.name;
    zip_file_t* member = zip_fopen_index(archive, 0, 0);
    char buffer[4096];
    zip_int64_t got;
    while (member && (got = zip_fread(member, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<size_t>(got));
    if (member) zip_fclose(member);
  }
  zip_close(archive);
  return bytes;
}

TEST(FileListsProcess, ZipCopiesHoldTheLists) {
  TempDir dir;
  smallBase(dir, std::string(kLists) + "LISTZIP\n");
  ASSERT_EQ(runKsutil(dir), 0) << readFile(dir / "out.txt");
  const struct {
    const char* zip;
    const char* list;
    const char* member;
  } copies[] = {{"new/allfiles.zip", "new/allfiles.txt", "allfiles.txt"},
                {"idx/newfiles.zip", "idx/newfiles.txt", "newfiles.txt"}};
  for (const auto& copy : copies) {
    std::string member;
    EXPECT_EQ(zipMember(dir / copy.zip, member), readFile(dir / copy.list)) << copy.zip;
    EXPECT_EQ(member, copy.member);
    if (kstest::runCommand("command -v unzip >/dev/null").code == 0) {
      EXPECT_EQ(kstest::runCommand("unzip -tq '" + dir / copy.zip + "' >/dev/null").code, 0)
          << copy.zip;
    }
  }
  // Neither the copy nor a temporary file is left over to be indexed by the next run.
  ASSERT_EQ(runKsutil(dir), 0);
  EXPECT_EQ(kstest::filesIn(dir / "new"),
            (std::set<std::string>{"allfiles.txt", "allfiles.zip", "dir.bbs", "nodediff.a12"}));
  EXPECT_EQ(readFile(dir / "new/allfiles.txt").find("allfiles"), std::string::npos);
}

// A mailer opens the list a response names and reads it while ksutil rebuilds it: it
// reads the old list or the new one, whole.
TEST(FileListsProcess, AListReadWhileReplacedIsOldOrNewWhole) {
  TempDir dir;
  mkdir((dir / "idx").c_str(), 0755);
  mkdir((dir / "files").c_str(), 0755);
  for (int i = 0; i < 400; ++i) writeFile(dir / ("files/f" + std::to_string(i) + ".zip"), "x");
  writeFile(dir / "ksutil.cfg",
            std::string(kIndexes) + "HDALLFILES idx/allfiles.txt\nHD A files/ *\n");
  const int kRuns = 20;
  std::atomic<bool> done(false);
  std::atomic<int> failedRuns(0);
  std::thread builder([&] {
    for (int run = 0; run < kRuns; ++run) {
      // Every other run lists one file more.
      if (run % 2) writeFile(dir / "files/extra.zip", "y");
      else std::remove((dir / "files/extra.zip").c_str());
      if (runKsutil(dir) != 0) ++failedRuns;
    }
    done = true;
  });
  int reads = 0, broken = 0;
  std::set<size_t> sizes;
  while (!done) {
    FILE* list = std::fopen((dir / "idx/allfiles.txt").c_str(), "rb");
    if (!list) continue;
    std::string bytes = kstest::bytesOf(list);
    std::fclose(list);
    ++reads;
    bool whole = bytes.rfind("Alle Dateien", 0) == 0 &&
                 (bytes.size() > 30 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) &&
                 (bytes.find("Gesamt: 400 Dateien, 400 Bytes\r\n") != std::string::npos ||
                  bytes.find("Gesamt: 401 Dateien, 401 Bytes\r\n") != std::string::npos);
    if (whole) sizes.insert(bytes.size());
    else ++broken;
  }
  builder.join();
  EXPECT_EQ(failedRuns, 0);
  EXPECT_EQ(broken, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, kRuns);
  EXPECT_EQ(sizes.size(), 2u);
}

}  // namespace
