#include "editor/file_operations.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/caller_file_holder.h"
#include "common/caller_record.h"
#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::TempDir;

CallerRecord callerRecord(char fill) {
  CallerRecord r = emptyCallerRecord();
  setFieldText(r.callerName, std::string(5, fill));
  setFieldText(r.callerAka, std::string("2:240/") + fill);
  return r;
}

std::string record(char fill) {
  unsigned char bytes[kCallerRecordSize];
  encodeCallerRecord(callerRecord(fill), bytes);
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
    char shown = c.before[static_cast<size_t>(c.number - 1) * kCallerRecordSize];
    ASSERT_TRUE(deleteRecord(files, path, temp, c.number, callerRecord(shown))) << c.number;
    EXPECT_EQ(kstest::readFile(path), c.after) << c.number;
    EXPECT_FALSE(kstest::fileExists(temp));
    EXPECT_EQ(files.openCount(), 0u);
  }
  // A temporary file left by a run that broke off is not overwritten.
  kstest::writeFile(path, records("AB"));
  kstest::writeFile(temp, "old rest");
  EXPECT_TRUE(deleteRecord(files, path, temp, 1, callerRecord('A')));
  EXPECT_EQ(kstest::readFile(path), records("B"));
  EXPECT_EQ(kstest::readFile(temp), "old rest");
  EXPECT_FALSE(kstest::fileExists(temp + "1"));
}

// Anna, Bert and Carl are listed; meanwhile another editor deleted Anna, so number 2 is
// Carl now. Neither a deletion nor a rewrite of number 2 may touch him.
TEST_F(DeleteRecordTest, ARecordThatIsNoLongerTheOneReadIsLeftAlone) {
  kstest::writeFile(path, records("ABC"));
  CallerRecord bert = callerRecord('B');
  ASSERT_TRUE(deleteRecord(files, path, temp, 1, callerRecord('A')));
  EXPECT_FALSE(deleteRecord(files, path, temp, 2, bert));
  CallerRecord edited = bert;
  setFieldText(edited.callerName, "Bert Neu");
  EXPECT_FALSE(rewriteRecord(files, path, 2, bert, edited));
  EXPECT_EQ(kstest::readFile(path), records("BC"));
  EXPECT_FALSE(kstest::fileExists(temp));

  // Same name, other address: another caller.
  CallerRecord otherAddress = bert;
  setFieldText(otherAddress.callerAka, "2:240/99");
  EXPECT_FALSE(rewriteRecord(files, path, 1, otherAddress, edited));
  EXPECT_TRUE(rewriteRecord(files, path, 1, bert, edited));
  std::string expected = records("BC");
  expected.replace(0, 8, std::string("Bert Neu"));
  EXPECT_EQ(kstest::readFile(path), expected);

  for (int number : {0, 3}) {
    EXPECT_FALSE(deleteRecord(files, path, temp, number, bert)) << number;
    EXPECT_FALSE(rewriteRecord(files, path, number, bert, edited)) << number;
  }
  EXPECT_FALSE(deleteRecord(files, dir / "missing.usr", temp, 1, bert));
  EXPECT_EQ(kstest::readFile(path), expected);
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(DeleteRecordTest, FailsAtOnceWhileAnotherProcessHoldsTheFile) {
  kstest::writeFile(path, records("ABC"));
  CallerFileHolder server(path);
  ASSERT_TRUE(server.holding());
  EXPECT_FALSE(deleteRecord(files, path, temp, 2, callerRecord('B')));
  EXPECT_EQ(kstest::readFile(path), records("ABC"));
  EXPECT_FALSE(kstest::fileExists(temp));
  server.release();
  EXPECT_TRUE(deleteRecord(files, path, temp, 2, callerRecord('B')));
  EXPECT_EQ(kstest::readFile(path), records("AC"));
}

TEST_F(DeleteRecordTest, AWriteThatDoesNotFitLeavesTheFileAsItWas) {
  kstest::writeFile(path, records("ABCDEFG"));  // 1456 bytes; 1248 remain
  pid_t child = fork();
  if (child == 0) {
    plat::reportFileSizeLimitAsError();
    struct rlimit limit = {1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    plat::FileTable own;
    _exit(deleteRecord(own, path, temp, 1, callerRecord('A')) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(kstest::readFile(path), records("ABCDEFG"));
  EXPECT_FALSE(kstest::fileExists(temp));
}

// A server that opened the file just before the deletion replaced it finds, once it has
// the lock, that its file is no longer kestal.usr, and takes the new one.
TEST_F(DeleteRecordTest, AnOpenerOfTheReplacedFileGetsTheNewOne) {
  kstest::writeFile(path, records("ABC"));
  FILE* early = std::fopen(path.c_str(), "r+b");  // opened, not yet locked
  ASSERT_NE(early, nullptr);
  ASSERT_TRUE(deleteRecord(files, path, temp, 1, callerRecord('A')));
  std::fclose(early);
  CallerFile server(files, path);
  ASSERT_TRUE(server.openForUpdate());
  EXPECT_EQ(server.recordCount(), 2);
}

}  // namespace
}  // namespace ks
