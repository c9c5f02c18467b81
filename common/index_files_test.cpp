#include "common/index_files.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::bytesOf;
using kstest::TempDir;

TEST(IndexFiles, RecordsAreLittleEndianWithZeroPaddedFields) {
  FILE* main = std::tmpfile();
  FILE* path = std::tmpfile();
  FILE* desc = std::tmpfile();
  IndexWriter writer(main, path, desc, true);
  EXPECT_EQ(writer.addPathEntry("C:\\FILES\\", "GEHEIM", 2), 1);
  writer.addFileEntry("A.ZIP", 1, "Eins");
  writer.addFileEntry("B.ZIP", 1, "");
  writer.addFileEntry("C.ZIP", 1, std::string(300, 'x'));

  std::string expectedPath = "C:\\FILES\\" + std::string(91, '\0') + "GEHEIM" +
                             std::string(14, '\0') + std::string("\x02\0\0\0", 4);
  EXPECT_EQ(bytesOf(path), expectedPath);
  std::string m = bytesOf(main);
  ASSERT_EQ(m.size(), 3 * kIndexEntrySize);
  EXPECT_EQ(m.substr(0, 36), std::string("A.ZIP\0\0\0\0\0\0\0\0\0\0\0"
                                         "\x01\0\0\0"
                                         "\x01\0\0\0"
                                         "\x01\0"
                                         "\0\0"
                                         "\0\0\0\0"
                                         "\x04\0"
                                         "\0\0",
                                         36));
  // An empty description keeps the offset of the next record.
  EXPECT_EQ(m.substr(36 + 20, 16), std::string("\x02\0\0\0\x01\0\0\0\x04\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(m.substr(72 + 28, 6), std::string("\x04\0\0\0\x2C\x01", 6));
  EXPECT_EQ(bytesOf(desc), "Eins" + std::string(300, 'x'));
  EXPECT_EQ(writer.descTotal(), 304u);

  // The reader gives back what the writer stored.
  std::rewind(main);
  IndexEntry entry;
  ASSERT_TRUE(readIndexEntry(main, entry));
  ASSERT_TRUE(readIndexEntry(main, entry));
  ASSERT_TRUE(readIndexEntry(main, entry));
  EXPECT_EQ(fieldText(entry.name, kNameField), "C.ZIP");
  EXPECT_EQ(entry.entryNumber, 3);
  EXPECT_EQ(entry.cdFlag, 1);
  EXPECT_EQ(readDescription(desc, entry), std::string(300, 'x'));
  EXPECT_FALSE(readIndexEntry(main, entry));
  PathEntry pathEntry;
  ASSERT_TRUE(readPathEntry(path, 1, pathEntry));
  EXPECT_EQ(fieldText(pathEntry.path, kPathField), "C:\\FILES\\");
  EXPECT_EQ(fieldText(pathEntry.password, kPasswordField), "GEHEIM");
  EXPECT_EQ(pathEntry.accessLevel, 2);
  EXPECT_FALSE(readPathEntry(path, 2, pathEntry));
  EXPECT_FALSE(readPathEntry(path, 0, pathEntry));
  for (FILE* f : {main, path, desc}) std::fclose(f);
}

TEST(IndexFiles, OverlongValuesAreCutInsideTheirFields) {
  FILE* main = std::tmpfile();
  FILE* path = std::tmpfile();
  FILE* desc = std::tmpfile();
  IndexWriter writer(main, path, desc, false);
  writer.addPathEntry(std::string(150, 'D'), std::string(30, 'P'), 3);
  writer.addFileEntry(std::string(40, 'N'), 1, std::string(3000, 'x'));
  std::string p = bytesOf(path);
  ASSERT_EQ(p.size(), kPathEntrySize);
  EXPECT_EQ(p.substr(0, 100), std::string(99, 'D') + '\0');
  EXPECT_EQ(p.substr(100, 20), std::string(19, 'P') + '\0');
  std::string m = bytesOf(main);
  EXPECT_EQ(m.substr(0, 16), std::string(15, 'N') + '\0');
  EXPECT_EQ(m.substr(32, 2), std::string("\xFA\x07", 2));  // 2042
  EXPECT_EQ(bytesOf(desc).size(), kMaxDescLength);
  for (FILE* f : {main, path, desc}) std::fclose(f);
}

TEST(IndexFiles, DescriptionsAreReadWithoutControlBytes) {
  // An index of an older build may hold an uploader's carriage return or escape sequence.
  TempDir dir;
  kstest::writeFile(dir / "desc", "Tool\r\x01" "FLAGS\033[2J \x84");
  FILE* desc = std::fopen((dir / "desc").c_str(), "rb");
  IndexEntry entry{};
  entry.descOffset = 0;
  entry.descLength = 17;
  EXPECT_EQ(readDescription(desc, entry), "Tool  FLAGS [2J \x84");
  std::fclose(desc);
}

TEST(IndexFiles, NamesWithAParentComponentClimbOut) {
  for (const char* name : {"..", "../SECRET.T", "..\\..\\Q9.ZIP", "SUB\\..\\..\\X", "A/..",
                           "D:..\\X", "D:\\CD1\\..\\"})
    EXPECT_TRUE(climbsOut(name)) << name;
  for (const char* name : {"", "A.ZIP", "...", "..ZIP", "A..B", "SUB\\A.ZIP", "D:\\CD1\\",
                           "/srv/files/", ".HIDDEN"})
    EXPECT_FALSE(climbsOut(name)) << name;
}

TEST(IndexFiles, DirectoriesThatLeaveADirectoryTheyEnteredClimbBack) {
  for (const char* directory : {"C:\\AREA\\X\\..\\..\\OUTSIDE\\", "/srv/files/x\\..\\..\\o\\",
                                "SUB\\..\\", "D:\\CD1\\..\\", "..\\FILES\\..\\..\\", "A/./.."})
    EXPECT_TRUE(climbsBack(directory)) << directory;
  for (const char* directory : {"C:\\FILES\\", "..\\FILES\\", "../../files/", ".\\..\\X\\",
                                "\\..\\", "C:..\\X\\", "/srv/a..b/...\\", ""})
    EXPECT_FALSE(climbsBack(directory)) << directory;
}

TEST(IndexFiles, IncompleteRecordsAreNotRead) {
  TempDir dir;
  kstest::writeFile(dir / "main", std::string(36 + 20, '\0'));
  kstest::writeFile(dir / "desc", "abc");
  FILE* main = std::fopen((dir / "main").c_str(), "rb");
  FILE* desc = std::fopen((dir / "desc").c_str(), "rb");
  IndexEntry entry;
  EXPECT_TRUE(readIndexEntry(main, entry));
  EXPECT_FALSE(readIndexEntry(main, entry));
  entry.descOffset = 1;
  entry.descLength = 5;  // reaches past the end of the description index
  EXPECT_EQ(readDescription(desc, entry), "");
  std::fclose(main);
  std::fclose(desc);
}

// Whether another process could take the lock file's lock exclusively at once.
bool freeForWriter(const std::string& path) {
  pid_t child = fork();
  if (child == 0) {
    int fd = ::open(path.c_str(), O_RDONLY);
    _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(IndexSetLock, LockFileBesideTheMainIndex) {
  TempDir dir;
  kstest::writeFile(dir / "hd.idx", "");
  plat::FileTable files;
  files.drives.set('X', dir.path());
  {
    IndexSetLock lock(files, "X:\\HD.IDX", plat::Lock::Shared);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(freeForWriter(dir / "hd.idx.lock"));  // named after the file on the disk
  }
  EXPECT_TRUE(freeForWriter(dir / "hd.idx.lock"));
  IndexSetLock nowhere(files, "X:\\MISSING\\HD.IDX", plat::Lock::Exclusive);
  EXPECT_FALSE(nowhere.held());
  IndexSetLock unnamed(files, "", plat::Lock::Exclusive);
  EXPECT_FALSE(unnamed.held());
  EXPECT_EQ(files.openCount(), 0u);
}

}  // namespace
}  // namespace ks
