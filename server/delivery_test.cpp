#include "server/delivery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include "common/index_files.h"
#include "tests/run_fixture.h"

namespace ks {
namespace {

// Delivery of a record of the area indexes, in-process on a run with a fixed time.
class DeliveryTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    prepare();
  }
  void prepare() {
    mkdir((dir_ / "FILES").c_str(), 0755);
    write("FILES/A.ZIP", "0123456789");
    run_->cfg.mailerKind = 9;
    run_->caller.ticSwitch = kSwitchOff;
    run_->session.callerClass = 1;
    run_->log.open("T:\\K.LOG");
  }
  // One area with one file, its password and access level as given.
  void index(const std::string& password, int level, const std::string& name = "A.ZIP",
             const std::string& directory = "T:\\FILES\\") {
    FILE* main = std::fopen((dir_ / "HD.IDX").c_str(), "wb");
    FILE* path = std::fopen((dir_ / "HD.PTH").c_str(), "wb");
    FILE* desc = std::fopen((dir_ / "HD.DSC").c_str(), "wb");
    IndexWriter writer(main, path, desc, false);
    writer.addFileEntry(name, writer.addPathEntry(directory, password, level), "Ein Archiv");
    for (FILE* f : {main, path, desc}) std::fclose(f);
    set_.mainName = "T:\\HD.IDX";
    set_.main = run_->files.open(set_.mainName, "rb");
    set_.path = run_->files.open("T:\\HD.PTH", "rb");
    set_.desc = run_->files.open("T:\\HD.DSC", "rb");
    ASSERT_TRUE(readIndexEntry(set_.main, entry_));
  }
  DeliveryOutcome deliver(const std::string& requestPassword) {
    AreaDelivery delivery(run_->sentFileOutput(), run_->cfg, run_->names,
                          run_->session.callerClass, set_);
    return delivery.deliver(entry_, requestPassword);
  }
  IndexSet set_;
  IndexEntry entry_{};
};

TEST_F(DeliveryTest, AccessPasswordAndTheFileDecide) {
  struct Case {
    const char* areaPassword;
    int level;
    const char* name;
    const char* requestPassword;
    DeliveryOutcome outcome;
  } cases[] = {
      {"", 0, "A.ZIP", "", DeliveryOutcome::Delivered},
      {"GEHEIM", 0, "A.ZIP", "GEHEIM", DeliveryOutcome::Delivered},
      {"GEHEIM", 0, "A.ZIP", "", DeliveryOutcome::PasswordError},
      {"", 3, "A.ZIP", "", DeliveryOutcome::NoAccess},
      {"", 0, "B.ZIP", "", DeliveryOutcome::Missing},
  };
  for (const Case& c : cases) {
    fresh();
    prepare();
    index(c.areaPassword, c.level, c.name);
    EXPECT_EQ(deliver(c.requestPassword), c.outcome) << c.areaPassword << c.level << c.name;
    bool delivered = c.outcome == DeliveryOutcome::Delivered;
    EXPECT_EQ(responses().size(), delivered ? 1u : 0u) << c.areaPassword << c.level << c.name;
  }
}

// A record names one file in its directory: a directory that climbs back out of itself or
// a name that is a path is a missing file, even where the file it leads to is there.
TEST_F(DeliveryTest, ARecordNeverLeadsOutOfItsDirectory) {
  struct Case {
    const char* directory;
    const char* name;
    DeliveryOutcome outcome;
  } cases[] = {
      {"T:\\FILES\\", "A.ZIP", DeliveryOutcome::Delivered},
      {"T:\\FILES\\SUB\\", "B.ZIP", DeliveryOutcome::Delivered},
      {"T:\\FILES\\X\\..\\..\\OUTSIDE\\", "SECRET.TXT", DeliveryOutcome::Missing},
      {"T:\\FILES\\SUB\\..\\", "A.ZIP", DeliveryOutcome::Missing},
      {"T:\\FILES\\", "SUB\\B.ZIP", DeliveryOutcome::Missing},
      {"T:\\FILES\\", "SUB/B.ZIP", DeliveryOutcome::Missing},
      {"T:\\FILES\\", "..\\OUTSIDE\\SECRET.TXT", DeliveryOutcome::Missing},
  };
  for (const Case& c : cases) {
    fresh();
    prepare();
    for (const char* d : {"FILES/X", "FILES/SUB", "OUTSIDE"}) mkdir((dir_ / d).c_str(), 0755);
    write("FILES/SUB/B.ZIP", "b");
    write("OUTSIDE/SECRET.TXT", "secret");
    index("", 0, c.name, c.directory);
    EXPECT_EQ(deliver(""), c.outcome) << c.directory << c.name;
    EXPECT_EQ(responses().size(), c.outcome == DeliveryOutcome::Delivered ? 1u : 0u)
        << c.directory << c.name;
    if (c.outcome == DeliveryOutcome::Missing) {
      EXPECT_NE(read("K.LOG").find("(Name fuehrt aus dem Verzeichnis)"), std::string::npos)
          << c.directory << c.name;
    }
  }
}

TEST_F(DeliveryTest, DeliveredFileGoesIntoListReportLogAndBbsList) {
  index("", 0);
  ASSERT_EQ(deliver(""), DeliveryOutcome::Delivered);
  std::string file = dir_ / "FILES/A.ZIP";
  EXPECT_EQ(responses(), std::vector<std::string>{"+" + file + "\n"});
  EXPECT_EQ(run_->report.text(), "A.ZIP               10  Ein Archiv\n");
  EXPECT_EQ(read("K.LOG"), "+ 02.03.26 10:00:00 - (Sende        10) " + file + "\n");
  ASSERT_EQ(run_->bbsList.entries.size(), 1u);
  EXPECT_EQ(run_->totals.totalBytes, 10);
  EXPECT_EQ(console(), "\nFile     A.ZIP");
  EXPECT_EQ(deliver(""), DeliveryOutcome::AlreadySent);  // each file is sent once
  EXPECT_EQ(responses().size(), 1u);
}

TEST_F(DeliveryTest, MissingIndexOfTheSetEndsTheFirstDelivery) {
  index("", 0);
  set_.missing = MissingIndex{FileError::PathIndex, "T:\\HD.PTH"};
  EXPECT_EQ(deliver(""), DeliveryOutcome::IndexMissing);
  EXPECT_EQ(console(), "\nFile     A.ZIP");
  EXPECT_TRUE(responses().empty());
}

// The main index is read in blocks that grow as it goes on: every record arrives once, in
// file order, whatever the index's size and however it is read.
TEST(FileMainIndexTest, EveryRecordArrivesOnceInOrder) {
  for (int32_t count : {0, 1, 63, 64, 65, 1000, 20000}) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    for (int32_t n = 1; n <= count; ++n) {
      IndexEntry entry{};
      entry.entryNumber = n;
      unsigned char bytes[kIndexEntrySize];
      encodeIndexEntry(entry, bytes);
      ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
    }
    std::rewind(file);
    FileMainIndex index(file);
    IndexEntry entry{};
    int32_t seen = 0;
    while (index.next(entry)) EXPECT_EQ(entry.entryNumber, ++seen) << count;
    EXPECT_EQ(seen, count);
    std::fclose(file);
  }
}

}  // namespace
}  // namespace ks
