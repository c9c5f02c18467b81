#include "common/long_name_index.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/temp_dir.h"

namespace ks {
namespace {

struct Written {
  FILE* file = std::tmpfile();
  ~Written() { std::fclose(file); }
  std::string bytes() { return kstest::bytesOf(file); }
};

std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

TEST(LongNameIndex, LayoutByteForByte) {
  LongNameWriter writer;
  writer.add("zeta.txt", false);
  writer.add("Alpha-long-name.tar.gz", true, false);
  Written out;
  ASSERT_TRUE(writer.write(out.file));
  std::string expected = std::string("KSLNAME\x1A", 8) + std::string("\x01\x00\x01\x00", 4) + le32(2) +
                         le32(32) + le32(48) + le32(56) + le32(30);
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
  ASSERT_TRUE(writer.write(out.file));
  std::string bytes = out.bytes();

  std::vector<uint32_t> order(names.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return foldedName(names[a].substr(0, 255)) < foldedName(names[b].substr(0, 255));
  });
  const size_t n = names.size(), sorted = 32 + 8 * n;
  ASSERT_GE(bytes.size(), sorted + 4 * n);
  std::string expectedTable;
  for (uint32_t record : order) expectedTable += le32(record);
  EXPECT_TRUE(bytes.compare(sorted, 4 * n, expectedTable) == 0);
  LongNameReader reader;
  ASSERT_TRUE(reader.open(out.file, n));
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
  ASSERT_TRUE(writer.write(out.file));
  LongNameReader reader;
  ASSERT_TRUE(reader.open(out.file, 8));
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
  ASSERT_TRUE(writer.write(out.file));
  LongNameReader reader;
  EXPECT_FALSE(reader.open(out.file, 2));  // main index has another record count
  EXPECT_TRUE(reader.open(out.file, 1));
  FILE* other = std::tmpfile();
  std::string bytes = out.bytes();
  bytes[0] = 'X';
  std::fwrite(bytes.data(), 1, bytes.size(), other);
  EXPECT_FALSE(reader.open(other, 1));
  std::rewind(other);
  bytes[0] = 'K';
  bytes += "tail";
  std::fwrite(bytes.data(), 1, bytes.size(), other);
  EXPECT_FALSE(reader.open(other, 1));
  std::fclose(other);

  LongNameWriter colon;
  colon.add("a:b.zip", false);
  Written second;
  ASSERT_TRUE(colon.write(second.file));
  ASSERT_TRUE(reader.open(second.file, 1));
  EXPECT_FALSE(reader.namesPlain());
}

}  // namespace
}  // namespace ks
