#include "editor/file_operations.h"

#include <gtest/gtest.h>

#include "common/caller_file_holder.h"
#include "common/caller_record.h"
#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::TempDir;

std::string record(char fill) {
  CallerRecord r = emptyCallerRecord();
  setFieldText(r.callerName, std::string(5, fill));
  unsigned char bytes[kCallerRecordSize];
  encodeCallerRecord(r, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

std::string records(const std::string& fills) {
  std::string all;
  for (char c : fills) all += record(c);
  return all;
}

class DeleteRecordTest : public ::testing::Test {
 protected:
  TempDir dir;
  plat::FileTable files;
  std::string path = dir / "kestal.usr";
  std::string temp = dir / "kestaled.$$$";
};

TEST_F(DeleteRecordTest, RemovesOneRecordAndKeepsTheOthersInOrder) {
  struct Case {
    std::string before;
    int number;
    std::string after;
  } cases[] = {
      {records("ABCDE"), 3, records("ABDE")},
      {records("ABCDE"), 1, records("BCDE")},
      {records("A"), 1, ""},
      // Records appended after the list was loaded are counted and kept.
      {records("ABCDEFG"), 3, records("ABDEFG")},
      // A short rest is not a record and is dropped.
      {records("AB") + "xyz", 1, records("B")},
  };
  for (const Case& c : cases) {
    kstest::writeFile(path, c.before);
    kstest::writeFile(temp, "old rest");
    ASSERT_TRUE(deleteRecord(files, path, temp, c.number)) << c.number;
    EXPECT_EQ(kstest::readFile(path), c.after) << c.number;
    EXPECT_FALSE(kstest::fileExists(temp));
    EXPECT_EQ(files.openCount(), 0u);
  }
  kstest::writeFile(path, records("AB"));
  EXPECT_FALSE(deleteRecord(files, path, temp, 0));
  EXPECT_EQ(kstest::readFile(path), records("AB"));
  EXPECT_FALSE(deleteRecord(files, dir / "missing.usr", temp, 1));
}

TEST_F(DeleteRecordTest, FailsAtOnceWhileAnotherProcessHoldsTheFile) {
  kstest::writeFile(path, records("ABC"));
  CallerFileHolder server(path);
  ASSERT_TRUE(server.holding());
  EXPECT_FALSE(deleteRecord(files, path, temp, 2));
  EXPECT_EQ(kstest::readFile(path), records("ABC"));
  server.release();
  EXPECT_TRUE(deleteRecord(files, path, temp, 2));
  EXPECT_EQ(kstest::readFile(path), records("AC"));
}

// A server that opened the file just before the deletion replaced it finds, once it has
// the lock, that its file is no longer kestal.usr, and takes the new one.
TEST_F(DeleteRecordTest, AnOpenerOfTheReplacedFileGetsTheNewOne) {
  kstest::writeFile(path, records("ABC"));
  FILE* early = std::fopen(path.c_str(), "r+b");  // opened, not yet locked
  ASSERT_NE(early, nullptr);
  ASSERT_TRUE(deleteRecord(files, path, temp, 1));
  std::fclose(early);
  CallerFile server(files, path);
  ASSERT_TRUE(server.openForUpdate());
  EXPECT_EQ(server.recordCount(), 2);
}

}  // namespace
}  // namespace ks
