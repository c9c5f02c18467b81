#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <functional>

#include "platform/process.h"
#include "tests/temp_dir.h"

namespace plat {
namespace {

using kstest::TempDir;

std::string lowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(FileTable, CountsWhatItClosesAtOnce) {
  TempDir dir;
  FileTable files;
  files.drives.set('K', dir.path());
  ASSERT_NE(files.open("K:\\A.TXT", "w"), nullptr);
  FILE* b = files.open("K:/b.txt", "w");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(files.openCount(), 2u);
  files.close(b);
  EXPECT_EQ(b, nullptr);
  FILE* c = files.open("K:/c.txt", "w");
  EXPECT_EQ(files.closeAll(), 2);
  EXPECT_EQ(files.closeAll(), 0);
  EXPECT_FALSE(files.close(c));  // closed already: not closed twice
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(files.open("Q:\\A.TXT", "r"), nullptr);  // unmapped drive
}

TEST(FileTable, AbsolutePathsForOtherPrograms) {
  TempDir dir;
  FileTable files;
  files.drives.set('C', ".");
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  kstest::writeFile(dir / "Out", "");
  EXPECT_EQ(files.absolute("C:\\OUT"), dir / "Out");
  EXPECT_EQ(files.absolute("new.pkt"), dir / "new.pkt");
  EXPECT_EQ(files.absolute("/abs/x"), "/abs/x");
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
}

TEST(FileTable, ShownPathsCarryNoControlBytes) {
  FileTable files;
  files.drives.set('K', "/srv/files");
  EXPECT_EQ(files.shown("K:\\NO\x1b[2JPE.ZIP"), "/srv/files/NO [2JPE.ZIP");
  EXPECT_EQ(files.shown("Q:\\A\rB\x7f"), "Q:\\A B ");  // unmapped: as written
}

TEST(FileTable, RenamesRemovesAndListsThroughDosPaths) {
  TempDir dir;
  FileTable files;
  files.drives.set('K', dir.path());
  kstest::writeFile(dir / "Old.Txt", "12345");
  ASSERT_TRUE(files.makeDirectory("K:\\SUB"));
  EXPECT_FALSE(files.makeDirectory("K:\\SUB"));
  ASSERT_TRUE(files.rename("K:\\OLD.TXT", "K:\\SUB\\new.txt"));
  FileInfo info;
  ASSERT_TRUE(files.stat("k:\\sub\\NEW.TXT", info));
  EXPECT_EQ(info.size, 5);
  std::vector<DirEntry> entries = files.list("K:\\SUB");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "new.txt");
  EXPECT_TRUE(files.remove("K:\\SUB\\NEW.TXT"));
  EXPECT_FALSE(files.stat("K:\\SUB\\NEW.TXT", info));
}

// What the table itself creates, renames, copies and removes is found afterwards, and so
// is what a program it ran made.
TEST(FileTable, CaseInsensitiveLookupFollowsChanges) {
  TempDir dir;
  for (const char* name : {"abc", "aBc", "ABc"}) kstest::writeFile(dir / name, name);
  FileTable files;
  files.drives.set('K', dir.path());
  EXPECT_EQ(files.native("K:\\ABC"), dir / "abc");  // the lower-case form first

  FILE* created = files.open("K:\\New.Txt", "w");
  ASSERT_NE(created, nullptr);
  files.close(created);
  ASSERT_TRUE(files.remove("K:\\ABC"));
  ASSERT_TRUE(files.makeDirectory("K:\\Sub"));
  ASSERT_TRUE(files.rename("K:\\NEW.TXT", "K:\\SUB\\Moved.txt"));
  ASSERT_TRUE(files.copy("K:\\SUB\\MOVED.TXT", "K:\\Copy.TXT"));
  ASSERT_EQ(runProgram({"touch", dir / "Sub/Made.Txt"}), 0);

  struct Case {
    const char* text;
    const char* native;
  } cases[] = {
      {"K:\\ABC", "ABc"},  // without it, the first in byte order
      {"K:\\abc", "ABc"},
      {"K:\\NEW.TXT", "NEW.TXT"},  // renamed away: kept as written
      {"K:\\SUB\\MOVED.TXT", "Sub/Moved.txt"},
      {"K:\\copy.txt", "Copy.TXT"},
      {"K:\\SUB\\MADE.TXT", "Sub/Made.Txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(files.native(c.text), dir / c.native) << c.text;
}

// The index builder's case: every area path written in upper case, each area directory
// with its list. Directories that did not change lately are read once each.
TEST(FileTable, ReadsEachUnchangedDirectoryOnce) {
  TempDir dir;
  std::vector<std::string> directories = {dir.path()};
  for (const char* area : {"a1", "a2", "a3"}) {
    directories.push_back(dir / area);
    mkdir(directories.back().c_str(), 0755);
    kstest::writeFile(directories.back() + "/files.bbs", "");
  }
  timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  for (const std::string& d : directories) ASSERT_EQ(utimensat(AT_FDCWD, d.c_str(), old, 0), 0);
  FileTable files;
  files.drives.set('K', dir.path());
  for (int round = 0; round < 3; ++round) {
    for (const char* area : {"A1", "A2", "A3"}) {
      EXPECT_EQ(files.native("K:\\" + std::string(area) + "\\FILES.BBS"),
                dir / (lowerAscii(area) + "/files.bbs"));
      EXPECT_EQ(files.native("K:\\" + std::string(area) + "\\FILES.BAK"),
                dir / (lowerAscii(area) + "/FILES.BAK"));
    }
  }
  EXPECT_EQ(files.directories().reads(), 4u);
}

// A run that makes many files in one directory (packets, TIC files) notes each in the
// listing it read instead of reading the directory again for the next name; entries
// others made before one of its own changes are still found.
TEST(FileTable, ManyOwnFilesInADirectoryReadItOnce) {
  TempDir dir;
  FileTable files;
  files.drives.set('K', dir.path());
  ASSERT_TRUE(files.makeDirectory("K:\\OUT"));
  const size_t readsBefore = files.directories().reads();
  for (int i = 0; i < 500; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "K:\\OUT\\%08X.PKT", i);
    FILE* file = files.openNew(name, "wb").file;
    ASSERT_NE(file, nullptr) << name;
    ASSERT_TRUE(files.close(file));
  }
  EXPECT_LE(files.directories().reads() - readsBefore, 4u);

  kstest::writeFile(dir / "OUT/Late.Txt", "");
  timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "OUT").c_str(), old, 0), 0);
  FILE* own = files.openNew("K:\\OUT\\OWN.PKT", "wb").file;
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(files.close(own));
  EXPECT_EQ(files.native("K:\\OUT\\LATE.TXT"), dir / "OUT/Late.Txt");
}

// A new file says whether its name was taken, which a caller tries the next name for;
// any other failure is not a taken name.
TEST(FileTable, NewFileSaysWhetherTheNameIsTaken) {
  TempDir dir;
  kstest::writeFile(dir / "TAKEN.PKT", "x");
  FileTable files;
  files.drives.set('K', dir.path());
  struct Case {
    const char* name;
    bool made;
    bool taken;
  } cases[] = {{"K:\\NEW.PKT", true, false},
               {"K:\\TAKEN.PKT", false, true},
               {"K:\\taken.pkt", false, true},
               {"K:\\NOPE\\NEW.PKT", false, false},
               {"Q:\\NEW.PKT", false, false}};
  for (const Case& c : cases) {
    NewFile made = files.openNew(c.name, "wb");
    EXPECT_EQ(made.file != nullptr, c.made) << c.name;
    EXPECT_EQ(made.nameTaken, c.taken) << c.name;
    files.close(made.file);
  }
  EXPECT_EQ(kstest::readFile(dir / "TAKEN.PKT"), "x");
}

// A lock held by another process: exclusive opens fail at once, shared ones only
// against an exclusive holder.
TEST(FileTable, LockIsRefusedAtOnceWhileAnotherProcessHoldsIt) {
  TempDir dir;
  std::string path = dir / "kestal.usr";
  kstest::writeFile(path, "");
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t child = fork();
  if (child == 0) {
    FileTable holder;
    bool ok = holder.openLocked(path, "r+b", Lock::Exclusive) != nullptr;
    char c = ok ? 'y' : 'n';
    if (write(toParent[1], &c, 1) != 1) _exit(2);
    if (read(toChild[0], &c, 1) != 1) _exit(3);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  FileTable files;
  EXPECT_EQ(files.openLocked(path, "r+b", Lock::Exclusive), nullptr);
  EXPECT_EQ(files.openLocked(path, "rb", Lock::Shared), nullptr);
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_NE(files.openLocked(path, "r+b", Lock::Exclusive), nullptr);
}

// Whether fn returns within two seconds, run in a child process that is killed otherwise.
bool finishesInTime(const std::function<bool()>& fn) {
  pid_t child = fork();
  if (child == 0) _exit(fn() ? 0 : 1);
  for (int wait = 0; wait < 200; ++wait) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return false;
}

TEST(FileTable, ReadingNeitherOpensADirectoryNorWaitsForAPipe) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "HD.IDX").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  kstest::writeFile(dir / "file", "data");
  FileTable files;
  for (const char* mode : {"r", "rb"}) {
    EXPECT_EQ(files.open(dir / "HD.IDX", mode), nullptr) << mode;
    EXPECT_EQ(files.openLocked(dir / "HD.IDX", mode, Lock::Shared), nullptr) << mode;
  }
  EXPECT_TRUE(finishesInTime([&] {
    FileInfo info;
    FILE* pipe = files.open(dir / "pipe", "rb");
    bool refused = pipe && !regularOpenFile(pipe, info) && std::fgetc(pipe) == EOF;
    FILE* file = files.open(dir / "file", "rb");
    return refused && regularOpenFile(file, info) && info.size == 4;
  }));
  EXPECT_TRUE(finishesInTime([&] { return copyFile(dir / "pipe", dir / "copy"); }));
}

}  // namespace
}  // namespace plat
