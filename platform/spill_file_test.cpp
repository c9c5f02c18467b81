#include "platform/spill_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/temp_dir.h"

namespace plat {
namespace {

std::string copied(const SpillFile& spill) {
  FILE* file = std::tmpfile();
  EXPECT_TRUE(spill.copyTo(file));
  std::string bytes = kstest::bytesOf(file);
  std::fclose(file);
  return bytes;
}

// TMPDIR set for the lifetime of the object.
class TemporaryDirectoryIs {
 public:
  explicit TemporaryDirectoryIs(const std::string& directory) {
    const char* old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TMPDIR", directory.c_str(), 1);
  }
  ~TemporaryDirectoryIs() { had_ ? setenv("TMPDIR", old_.c_str(), 1) : unsetenv("TMPDIR"); }

 private:
  bool had_;
  std::string old_;
};

TEST(SpillFile, GivesBackItsBytesFromMemoryAndFromTheTemporaryFile) {
  for (size_t limit : {size_t{1} << 20, size_t{7}}) {
    SpillFile spill(limit);
    std::string all;
    for (int i = 0; i < 100; ++i) {
      std::string piece = "piece " + std::to_string(i) + ";";
      ASSERT_TRUE(spill.append(piece.data(), piece.size()));
      all += piece;
    }
    EXPECT_EQ(spill.size(), all.size());
    EXPECT_EQ(copied(spill), all);
    char bytes[20];
    ASSERT_TRUE(spill.readAt(300, bytes, sizeof bytes));  // across file and memory alike
    EXPECT_EQ(std::string(bytes, sizeof bytes), all.substr(300, 20));
    EXPECT_FALSE(spill.readAt(all.size() - 5, bytes, 10));
  }
}

TEST(SpillFile, LeavesNothingInTheTemporaryDirectory) {
  kstest::TempDir dir;
  {
    TemporaryDirectoryIs tmp(dir.path());
    SpillFile spill(4);
    ASSERT_TRUE(spill.append("0123456789", 10));
    EXPECT_EQ(copied(spill), "0123456789");
  }
  EXPECT_TRUE(kstest::filesIn(dir.path()).empty());
}

TEST(SpillFile, ReportsATemporaryDirectoryItCannotUse) {
  TemporaryDirectoryIs tmp("/nonexistent/kestal");
  SpillFile spill(4);
  EXPECT_FALSE(spill.append("0123456789", 10));
  EXPECT_TRUE(spill.failed());
  EXPECT_FALSE(spill.copyTo(stdout));
}

}  // namespace
}  // namespace plat
