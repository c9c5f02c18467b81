#include "common/long_name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/temp_dir.h"

namespace ks {
namespace {

struct Written {
  FILE* file = std::tmpfile();
  ~Written() { std::fclose(file); }
  std::string bytes() { return kstest::bytesOf(file); }
};

std::string le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
std::string le32(uint32_t v) { return le(v, 4); }

// The main index the files below are written with.
constexpr MainIndexStamp kMain{72, 1772445600123456789};

TEST(LongNameIndex, LayoutByteForByte) {
  LongNameWriter writer;
  writer.add("zeta.txt", false);
  writer.add("Alpha-long-name.tar.gz", true, false);
  Written out;
  ASSERT_TRUE(writer.write(out.file, kMain));
  std::string expected = std::string("KSLNAME\x1A", 8) + std::string("\x02\x00\x01\x00", 4) +
                         le32(2) + le32(48) + le32(64) + le32(72) + le32(30) + le(72, 8) +
                         le(1772445600123456789, 8);
  expected += le32(0) + std::string("\x08\x00\x00\x00", 4);
  expected += le32(8) + std::string("\x16\x03\x00\x00", 4);  // cut, not on disk
  expected += le32(1) + le32(0);  // ALPHA... before ZETA.TXT
  expected += "zeta.txtAlpha-long-name.tar.gz";
  EXPECT_EQ(out.bytes(), expected);
}

// More names than one sorted run holds: the runs go to a temporary file and are merged;
// the table is the stable sort of the upper-cased names, the names and records unchanged.
TEST(LongNameIndex, LargeSetsAreSortedInRunsAndMerged) {
  std::vector<std::string> names;
  unsigned seed = 1;
  for (int i = 0; i < 150000; ++i) {
    seed = seed * 1103515245 + 12345;
    std::string name = (seed >> 9) % 3 == 0 ? "File-" : "file-";
    name += std::to_string((seed >> 12) % 40000) + ((seed >> 7) % 2 ? ".zip" : ".ZIP");
    if (i % 1000 == 0) name = std::string(255, 'x') + name;  // cut to 255
    names.push_back(name);
  }
  LongNameWriter writer;
  for (const std::string& name : names) writer.add(name, name.size() > 12);
  Written out;
  ASSERT_TRUE(writer.write(out.file, kMain));
  std::string bytes = out.bytes();

  std::vector<uint32_t> order(names.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return foldedName(names[a].substr(0, 255)) < foldedName(names[b].substr(0, 255));
  });
  const size_t n = names.size(), sorted = 48 + 8 * n;
  ASSERT_GE(bytes.size(), sorted + 4 * n);
  std::string expectedTable;
  for (uint32_t record : order) expectedTable += le32(record);
  EXPECT_TRUE(bytes.compare(sorted, 4 * n, expectedTable) == 0);
  LongNameReader reader;
  ASSERT_TRUE(reader.open(out.file, n, kMain));
  std::string name;
  uint8_t flags = 0;
  for (uint32_t i : {0u, 1u, 1000u, 149999u}) {
    ASSERT_TRUE(reader.name(i, name, flags));
    EXPECT_EQ(name, names[i].substr(0, 255));
  }
}

TEST(LongNameIndex, FindsNamesAndStartsWithoutRegardToCaseInRecordOrder) {
  LongNameWriter writer;
  const char* names[] = {"b.zip", "linux-6.1.tar.gz", "README.TXT", "Linux-6.1.tar.gz",
                         "linux-6.2.tar.gz", "readme.txt", "LINUX-6.1.TAR.GZ", "\x84rger.zip"};
  for (const char* name : names) writer.add(name, std::string(name).size() > 12);
  Written out;
  ASSERT_TRUE(writer.write(out.file, kMain));
  LongNameReader reader;
  ASSERT_TRUE(reader.open(out.file, 8, kMain));
  EXPECT_TRUE(reader.namesPlain());

  struct Case {
    std::string key;
    bool prefix;
    std::vector<uint32_t> records;
  } cases[] = {
      {"LINUX-6.1.TAR.GZ", false, {1, 3, 6}},
      {"README.TXT", false, {2, 5}},
      {"LINUX-6.", true, {1, 3, 6, 4}},  // sorted by name first
      {"L", true, {1, 3, 6, 4}},
      {"\x8eRGER.ZIP", false, {7}},
      {"LINUX", false, {}},
      {"C", true, {}},
      {"", true, {0, 1, 3, 6, 4, 2, 5, 7}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> found;
    ASSERT_TRUE(reader.find(c.key, c.prefix, found)) << c.key;
    EXPECT_EQ(found, c.records) << c.key;
  }

  std::string name;
  uint8_t flags = 0;
  ASSERT_TRUE(reader.name(1, name, flags));
  EXPECT_EQ(name, "linux-6.1.tar.gz");
  EXPECT_EQ(flags, kNameCut);
  reader.rewind();
  for (const char* expected : names) {
    ASSERT_TRUE(reader.next(name, flags));
    EXPECT_EQ(name, expected);
  }
  EXPECT_FALSE(reader.next(name, flags));
}

TEST(LongNameIndex, AFileThatDoesNotFitTheMainIndexIsNotUsed) {
  LongNameWriter writer;
  writer.add("a.zip", false);
  Written out;
  ASSERT_TRUE(writer.write(out.file, kMain));
  LongNameReader reader;
  EXPECT_FALSE(reader.open(out.file, 2, kMain));  // main index has another record count
  EXPECT_TRUE(reader.open(out.file, 1, kMain));
  FILE* other = std::tmpfile();
  std::string bytes = out.bytes();
  bytes[0] = 'X';
  std::fwrite(bytes.data(), 1, bytes.size(), other);
  EXPECT_FALSE(reader.open(other, 1, kMain));
  std::rewind(other);
  bytes[0] = 'K';
  bytes += "tail";
  std::fwrite(bytes.data(), 1, bytes.size(), other);
  EXPECT_FALSE(reader.open(other, 1, kMain));
  std::fclose(other);

  LongNameWriter colon;
  colon.add("a:b.zip", false);
  Written second;
  ASSERT_TRUE(colon.write(second.file, kMain));
  ASSERT_TRUE(reader.open(second.file, 1, kMain));
  EXPECT_FALSE(reader.namesPlain());
}

TEST(LongNameIndex, HeaderRoundTrip) {
  LongNameHeader header = {{},         2,          3,          0x01020304,
                           48,         0x11121314, 0x21222324, 0x31323334,
                           0x4142434445464748,     -1772445600123456789};
  std::memcpy(header.magic, kLongNameMagic, sizeof header.magic);
  unsigned char bytes[kLongNameHeaderSize];
  encodeLongNameHeader(header, bytes);
  LongNameHeader back = decodeLongNameHeader(bytes);
  EXPECT_EQ(std::memcmp(&back, &header, sizeof header), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes) + 32, 8), le(0x4142434445464748, 8));
}

// A file is used only with the main index it was written with: the same record count,
// size and last-write time; one of an older version only after the next run.
TEST(LongNameIndex, StateTellsWhetherTheFileBelongsToTheMainIndex) {
  LongNameWriter writer;
  writer.add("a-long-name.zip", true);
  writer.add("b.zip", false);
  Written out;
  ASSERT_TRUE(writer.write(out.file, kMain));
  const std::string bytes = out.bytes();
  // As version 1 wrote it: a 32-byte header without the stamp.
  std::string older = bytes.substr(0, 8) + le(1, 2) + bytes.substr(10, 6) + le32(32) +
                      le32(32 + 16) + le32(32 + 24) + bytes.substr(28, 4) + bytes.substr(48);
  std::string newer = bytes;
  newer[8] = 3;
  struct Case {
    const char* what;
    std::string file;
    uint64_t records;
    MainIndexStamp main;
    LongNameState state;
  } cases[] = {
      {"written with it", bytes, 2, kMain, LongNameState::Fits},
      {"main index touched", bytes, 2, {72, kMain.modifiedNs + 1}, LongNameState::OtherMainIndex},
      {"main index of another size", bytes, 2, {73, kMain.modifiedNs},
       LongNameState::OtherMainIndex},
      {"another record count", bytes, 3, kMain, LongNameState::OtherMainIndex},
      {"version 1", older, 2, kMain, LongNameState::OlderVersion},
      {"version 1 header alone", older.substr(0, 12), 2, kMain, LongNameState::OlderVersion},
      {"a later version", newer, 2, kMain, LongNameState::OtherMainIndex},
      {"cut short", bytes.substr(0, bytes.size() - 1), 2, kMain, LongNameState::OtherMainIndex},
      {"another file", "KSLNAMEX" + bytes.substr(8), 2, kMain, LongNameState::OtherMainIndex},
      {"empty", "", 2, kMain, LongNameState::OtherMainIndex},
  };
  for (const Case& c : cases) {
    Written file;
    std::fwrite(c.file.data(), 1, c.file.size(), file.file);
    EXPECT_EQ(longNameState(file.file, c.records, c.main), c.state) << c.what;
    LongNameReader reader;
    EXPECT_EQ(reader.open(file.file, c.records, c.main), c.state == LongNameState::Fits) << c.what;
  }
  EXPECT_EQ(longNameState(nullptr, 2, kMain), LongNameState::Missing);
}

}  // namespace
}  // namespace ks
