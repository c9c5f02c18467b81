#include "common/caller_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "tests/caller_file_holder.h"
#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::TempDir;

std::string recordBytes(const CallerRecord& record) {
  unsigned char bytes[kCallerRecordSize];
  encodeCallerRecord(record, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

CallerRecord named(const std::string& name, const std::string& aka) {
  CallerRecord record = emptyCallerRecord();
  setFieldText(record.callerName, name);
  setFieldText(record.callerAka, aka);
  return record;
}

TEST(CallerRecord, FieldsLieAtTheirOffsetsLittleEndian) {
  CallerRecord r = named("Hans M\x81ller", "2:246/13");
  setFieldText(r.setupDate, "07.03.1999");
  setFieldText(r.setupTime, "12:34:56");
  setFieldText(r.lastRequestDate, "08.03.1999");
  setFieldText(r.lastRequestTime, "23:59:59");
  setFieldText(r.areaName, "REQUEST");
  r.reportSwitch = kSwitchOn;
  r.bbsSwitch = kSwitchOff;
  r.ticCrcSwitch = 0x0203;
  r.kbToday = 0x01020304;
  r.requestsTotal = -2;
  setFieldText(r.ticPassword, "GEHEIM");
  r.editorMark = '\n';
  markProtectedUse(r);
  std::string b = recordBytes(r);
  ASSERT_EQ(b.size(), 208u);
  EXPECT_EQ(b.substr(0, 12), std::string("Hans M\x81ller\0", 12));
  EXPECT_EQ(b.substr(36, 9), std::string("2:246/13\0", 9));
  EXPECT_EQ(b.substr(61, 10), "07.03.1999");
  EXPECT_EQ(b.substr(72, 8), "12:34:56");
  EXPECT_EQ(b.substr(81, 10), "08.03.1999");
  EXPECT_EQ(b.substr(92, 8), "23:59:59");
  EXPECT_EQ(b.substr(101, 7), "REQUEST");
  EXPECT_EQ(b.substr(126, 4), std::string("\x01\x00\xFF\xFF", 4));
  EXPECT_EQ(b.substr(136, 2), "\x03\x02");
  EXPECT_EQ(b.substr(138, 2), "PS");
  EXPECT_EQ(b.substr(140, 4), "\x04\x03\x02\x01");
  EXPECT_EQ(b.substr(152, 4), "\xFE\xFF\xFF\xFF");
  EXPECT_EQ(b.substr(156, 7), std::string("GEHEIM\0", 7));
  EXPECT_EQ(b[206], '\n');

  CallerRecord back;
  decodeCallerRecord(reinterpret_cast<const unsigned char*>(b.data()), back);
  EXPECT_EQ(recordBytes(back), b);
  EXPECT_EQ(back.bbsSwitch, -1);
  EXPECT_EQ(back.requestsTotal, -2);
}

// Only the mark itself counts: zeros of older files and stray bytes do not.
TEST(CallerRecord, ProtectedUseIsTheMarkAtOffset138) {
  const std::pair<std::string, bool> cases[] = {
      {std::string("PS", 2), true},        {std::string("\0\0", 2), false},
      {std::string("P\0", 2), false},      {std::string("SP", 2), false},
      {std::string("\x01\0", 2), false},
  };
  for (const auto& c : cases) {
    std::string b = recordBytes(named("Hans", "2:246/13"));
    b.replace(138, 2, c.first);
    CallerRecord r;
    decodeCallerRecord(reinterpret_cast<const unsigned char*>(b.data()), r);
    EXPECT_EQ(usedInProtectedSession(r), c.second) << c.first;
  }
}

TEST(CallerRecord, LongTextsAreCutAndNeverReadPastTheField) {
  CallerRecord r = emptyCallerRecord();
  std::memset(r.callerAka, 'Z', sizeof r.callerAka);  // no zero byte at all
  setFieldText(r.callerName, std::string(60, 'N'));
  EXPECT_EQ(fieldText(r.callerName), std::string(35, 'N'));
  EXPECT_EQ(r.callerAka[0], 'Z');  // the neighbour is untouched
  EXPECT_EQ(fieldText(r.callerAka), std::string(24, 'Z'));
  setFieldText(r.ticPassword, std::string(80, 'P'));
  EXPECT_EQ(fieldText(r.ticPassword).size(), 49u);
  EXPECT_EQ(r.editorMark, 0);

  // A shorter text keeps what stood after its zero byte.
  setFieldText(r.areaName, "LONGAREANAME");
  setFieldText(r.areaName, "AB");
  EXPECT_EQ(std::string(r.areaName, 12), std::string("AB\0GAREANAME", 12));
}

TEST(CallerRecord, NameMatchesWithoutCaseAddressByteForByte) {
  CallerRecord r = named("j\x81rgen m\x94ller", "2:246/13");
  struct Case {
    const char* name;
    const char* aka;
    bool belongs;
  } cases[] = {
      {"J\x9ARGEN M\x99LLER", "2:246/13", true},    {"j\x81rgen m\x94ller", "2:246/13", true},
      {"J\x9ARGEN M\x99LLER", "2:246/13.1", false}, {"J\x9ARGEN M\x99LLER", "2:246/13 ", false},
      {"JURGEN MOLLER", "2:246/13", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(belongsToCaller(r, c.name, c.aka), c.belongs) << c.name << c.aka;
}

// Opens the file for update, writes the record and closes it; false on any failure.
bool rewriteRecord(plat::FileTable& files, const std::string& path, int number,
                   const CallerRecord& record) {
  CallerFile file(files, path);
  return file.openForUpdate() && file.writeRecord(number, record) && file.close();
}

class CallerFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  plat::FileTable files;
  std::string path = dir / "kestal.usr";
};

TEST_F(CallerFileTest, AppendCreatesAndReadsBackWholeRecords) {
  EXPECT_FALSE(CallerFile(files, path).openForUpdate());  // update needs an existing file
  std::vector<CallerRecord> all;
  EXPECT_FALSE(readAllCallerRecords(files, path, all));
  ASSERT_TRUE(appendCallerRecord(files, path, named("A", "1:1/1")));
  ASSERT_TRUE(appendCallerRecord(files, path, named("B", "1:1/2")));
  EXPECT_EQ(kstest::readFile(path).size(), 416u);
  ASSERT_TRUE(readAllCallerRecords(files, path, all));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(fieldText(all[1].callerName), "B");
  CallerRecord r;
  ASSERT_TRUE(readCallerRecord(files, path, 1, r));
  EXPECT_EQ(fieldText(r.callerName), "A");
  EXPECT_EQ(files.openCount(), 0u);

  CallerFile file(files, path);
  ASSERT_TRUE(file.openForUpdate());
  EXPECT_EQ(file.findCaller("b", "1:1/2"), 2);
  EXPECT_EQ(file.findCaller("b", "1:1/3"), 0);
}

TEST_F(CallerFileTest, RecordNumbersOutsideTheFileAreRefused) {
  kstest::writeFile(path, recordBytes(named("A", "1:1/1")));
  CallerRecord r;
  for (int n : {0, -1, 2}) {
    EXPECT_FALSE(readCallerRecord(files, path, n, r)) << n;
    EXPECT_FALSE(rewriteRecord(files, path, n, named("X", "1:1/9"))) << n;
  }
  EXPECT_EQ(kstest::readFile(path).size(), 208u);
  ASSERT_TRUE(rewriteRecord(files, path, 1, named("X", "1:1/9")));
  EXPECT_EQ(kstest::readFile(path), recordBytes(named("X", "1:1/9")));
}

TEST_F(CallerFileTest, ShortRestIsIgnoredAndOverwrittenByAnAppend) {
  struct Case {
    size_t size;
    int records;
  } cases[] = {{0, 0}, {207, 0}, {208, 1}, {300, 1}, {416, 2}};
  for (const Case& c : cases) {
    kstest::writeFile(path, std::string(c.size, 'x'));
    std::vector<CallerRecord> all;
    ASSERT_TRUE(readAllCallerRecords(files, path, all)) << c.size;
    EXPECT_EQ(all.size(), static_cast<size_t>(c.records)) << c.size;
    ASSERT_TRUE(appendCallerRecord(files, path, named("NEW", "2:2/2")));
    std::string bytes = kstest::readFile(path);
    EXPECT_EQ(bytes.size(), (c.records + 1) * kCallerRecordSize) << c.size;
    EXPECT_EQ(bytes.substr(c.records * kCallerRecordSize), recordBytes(named("NEW", "2:2/2")));
  }
}

// A second update open fails at once while another process holds the file.
TEST_F(CallerFileTest, UpdateOpenExcludesOtherProcessesAndDoesNotWait) {
  kstest::writeFile(path, recordBytes(named("A", "1:1/1")));
  CallerFileHolder server(path);
  ASSERT_TRUE(server.holding());

  auto start = std::chrono::steady_clock::now();
  CallerFile second(files, path);
  EXPECT_FALSE(second.openForUpdate());
  EXPECT_FALSE(second.openForReading());
  EXPECT_FALSE(second.openForAppend());
  EXPECT_FALSE(rewriteRecord(files, path, 1, named("X", "1:1/9")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(kstest::readFile(path), recordBytes(named("A", "1:1/1")));

  server.release();
  EXPECT_TRUE(second.openForUpdate());
  EXPECT_EQ(files.openCount(), 1u);
}

}  // namespace
}  // namespace ks
