// The same calls answered by reading every record and by the sorted table of the
// long-name index: every delivery (record, name, password, in order), every status and
// every counter must be the same, since the report, the lists and the logs follow from
// them alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "common/index_files.h"
#include "common/long_name_index.h"
#include "server/delivery.h"
#include "server/index_search.h"

namespace ks {
namespace {

// A set written the way ksutil writes it: main, path and description index in temporary
// files, and the long-name index.
struct WrittenSet {
  FILE* main = std::tmpfile();
  FILE* path = std::tmpfile();
  FILE* desc = std::tmpfile();
  FILE* longs = std::tmpfile();
  LongNameWriter longNames;
  IndexWriter writer{main, path, desc, false};
  WrittenSet() { writer.keepLongNames(&longNames); }
  ~WrittenSet() {
    for (FILE* f : {main, path, desc, longs}) std::fclose(f);
  }
  void add(const std::string& disk, int32_t area) {
    std::string upper = foldedName(disk);
    writer.addFileEntry(upper.substr(0, kPlainNameLength), disk, area, "");
  }
  void finish() {
    std::fflush(main);
    ASSERT_TRUE(longNames.write(longs, stamp()));
    std::fflush(longs);
  }
  MainIndexStamp stamp() const {
    plat::FileInfo info;
    plat::regularOpenFile(main, info);
    return mainIndexStamp(info);
  }
};

// Outcomes that depend on the record only: some missing, some protected, some closed.
class RecordingDeliverer : public IndexDeliverer {
 public:
  DeliveryOutcome deliver(const IndexEntry& entry, const std::string& password) override {
    return deliver(entry, fieldText(entry.name, kNameField), false, password);
  }
  DeliveryOutcome deliver(const IndexEntry& entry, const std::string& name, bool,
                          const std::string& password) override {
    calls.push_back(std::to_string(entry.entryNumber) + " " + name + " !" + password);
    int n = entry.entryNumber;
    if (n % 11 == 0) return DeliveryOutcome::Missing;
    if (n % 13 == 0) return password == "PW" ? DeliveryOutcome::Delivered
                                             : DeliveryOutcome::PasswordError;
    if (n % 17 == 0) return DeliveryOutcome::NoAccess;
    totals->limitBytes += 1000 * (n % 7);
    return DeliveryOutcome::Delivered;
  }
  std::vector<std::string> calls;
  RunTotals* totals = nullptr;
};

// The main index, counting the records read by number.
class CountingIndex : public FileMainIndex {
 public:
  using FileMainIndex::FileMainIndex;
  bool read(uint32_t record, IndexEntry& entry) override {
    ++directReads;
    return FileMainIndex::read(record, entry);
  }
  int directReads = 0;
};

struct Outcome {
  std::vector<std::string> calls;
  std::vector<int> statuses;
  int answered = 0, indexFiles = 0;
  int64_t bytes = 0;
  int directReads = 0;  // records read by number: the sorted table answered
  bool operator==(const Outcome& o) const {
    return calls == o.calls && statuses == o.statuses && answered == o.answered &&
           indexFiles == o.indexFiles && bytes == o.bytes;
  }
};

Outcome answer(WrittenSet& set, const std::vector<std::string>& lines,
               const std::vector<std::string>& noRequest, bool firstSend, bool unix,
               const CallerLimits& limits, bool sorted) {
  std::vector<std::string> requests, typed;
  for (std::string line : lines) {
    if (!normaliseRequestLineKeepingCase(line)) continue;
    typed.push_back(line);
    requests.push_back(foldedName(line));
  }
  std::vector<RequestEntry> entries = buildRequestEntries(requests, typed);
  RunTotals totals;
  IndexSearch search(entries, noRequest, firstSend, totals);
  search.setUnixWildcards(unix);
  search.prepare();
  std::fseek(set.main, 0, SEEK_END);
  uint64_t records = static_cast<uint64_t>(std::ftell(set.main)) / kIndexEntrySize;
  std::rewind(set.main);
  LongNameReader longNames;
  EXPECT_TRUE(longNames.open(set.longs, records, set.stamp()));
  CountingIndex index(set.main);
  RecordingDeliverer deliverer;
  deliverer.totals = &totals;
  search.pass(index, deliverer, limits, &longNames, sorted);
  Outcome out;
  out.calls = deliverer.calls;
  for (const RequestEntry& e : entries) out.statuses.push_back(static_cast<int>(e.status));
  out.answered = totals.answeredFiles;
  out.indexFiles = totals.indexFiles;
  out.bytes = totals.limitBytes;
  out.directReads = index.directReads;
  return out;
}

// Ten areas of generated names repeated across them; with cutNames false, only names that
// the main index holds whole (the long-name index then says that none is cut).
void fillSet(WrittenSet& set, bool cutNames) {
  std::mt19937 random(16);
  // UTF-8 stems: Äpfel, äpfel, Îpfel, Łódź, łódź, Śódź; code page 850: übersicht.
  const char* stems[] = {"linux", "Linux-6.1", "readme", "tool", "abc", "a1c", "my-long-filename",
                         "file1", "\x81" "bersicht", "zz", "\xC3\x84pfel", "\xC3\xA4pfel",
                         "\xC3\x8Epfel", "x-\xC5\x81\xC3\xB3" "d\xC5\xBA", "x-\xC5\x82\xC3\xB3" "d\xC5\xBA",
                         "x-\xC5\x9A\xC3\xB3" "d\xC5\xBA"};
  const char* tails[] = {".zip", ".tar.gz", ".txt", "", "-utility.zip", ".ZIP", ".lzh"};
  for (int i = 0; i < 3000; ++i) {
    std::string name = std::string(stems[random() % 16]) + tails[random() % 7];
    if (random() % 3 == 0) name += std::to_string(random() % 20);
    if (!cutNames && name.size() > kPlainNameLength) continue;
    set.add(name, 1 + static_cast<int32_t>(i / 300));
  }
  set.add("README.TXT", 11);
  set.add("readme.txt", 11);
  set.finish();
}

TEST(SortedLookup, AnswersExactlyAsTheScan) {
  const std::vector<std::string> calls[] = {
      {"linux.zip", "LINUX-6.1.TAR.GZ", "readme.txt", "README.TXT !PW", "abc.zip"},
      {"linux*", "Linux-6.1.t*", "my-long-filename-utility.zip", "a?c.zip", "file1*.*"},
      {"tool*", "readme*.txt", "abc.zip !PW", "zz*", "\x81" "BERSICHT.ZIP"},
      {"my-long*", "LINUX-6.1.TA", "README", "nothing.here", "tool.lzh"},
      {"\xC3\xA4pfel.zip", "\xC3\x8EPFEL.TXT", "X-\xC5\x82\xC3\x93" "D\xC5\xBA*", "\xC3\x84pf*.*"},
      {"\xC3\xA4pfel-utility.zip", "x-\xC5\x9A*", "*\xC3\xB3" "d*", "abc.zip"},
  };
  const std::vector<std::string> noRequests[] = {{}, {"TOOL.ZIP", "LINUX-6.1.TAR.GZ"}};
  int compared = 0;
  for (bool cutNames : {true, false}) {
    WrittenSet set;
    fillSet(set, cutNames);
    for (const auto& lines : calls) {
      for (const auto& noRequest : noRequests) {
        for (bool firstSend : {false, true}) {
          for (bool unix : {false, true}) {
            for (int fileLimit : {5, 40, 100000}) {
              CallerLimits limits{fileLimit, 100000, 1000000000, 1000};
              Outcome scan = answer(set, lines, noRequest, firstSend, unix, limits, false);
              Outcome sorted = answer(set, lines, noRequest, firstSend, unix, limits, true);
              EXPECT_TRUE(scan == sorted) << lines[0] << " firstSend " << firstSend << " unix "
                                          << unix << " limit " << fileLimit << " cut " << cutNames;
              EXPECT_FALSE(scan.calls.empty()) << lines[0];
              ++compared;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(compared, 288);
}

TEST(SortedLookup, LongNamesAreMatchedWholeAndNeverByTheirCutName) {
  WrittenSet set;
  set.add("linux-6.1.tar.gz", 1);
  set.add("README.TXT", 1);
  set.add("ab.zip", 1);
  set.add("abcdefgh", 1);
  set.finish();
  CallerLimits limits{100, 100, 100000, 1000};
  for (bool sorted : {false, true}) {
    Outcome got = answer(set, {"LINUX-6.1.TA", "linux-6.1.TAR.GZ", "ab*", "*.gz", "readme.txt"},
                         {}, false, false, limits, sorted);
    EXPECT_EQ(got.calls, (std::vector<std::string>{"1 linux-6.1.tar.gz !",
                                                   "2 README.TXT !", "4 abcdefgh !"}));
    EXPECT_EQ(got.statuses, (std::vector<int>{2, 1, 1, 2, 1}));  // the plain request took the record
    // With Unix-style patterns for every name, AB* takes AB.ZIP too.
    got = answer(set, {"ab*"}, {}, false, true, limits, sorted);
    EXPECT_EQ(got.calls, (std::vector<std::string>{"3 ab.zip !", "4 abcdefgh !"}));
  }
}

// Patterns whose fixed start names most of the index: the sorted table would hand over
// hundreds of thousands of record numbers per pattern; the call reads the whole main
// index instead, and answers as the scan does.
TEST(SortedLookup, ManyRecordsPerPatternAreAnsweredByTheScan) {
  WrittenSet set;
  for (int i = 0; i < 70000; ++i) set.add("f" + std::to_string(1000000 + i) + ".zip", 1);
  set.finish();
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back("f???" + std::to_string(1000 + i) + ".zip");
  CallerLimits limits{100000, 100000, 1000000000, 1000};
  Outcome scan = answer(set, lines, {}, false, false, limits, false);
  Outcome sorted = answer(set, lines, {}, false, false, limits, true);
  EXPECT_TRUE(scan == sorted);
  EXPECT_EQ(sorted.calls.size(), 7000u);  // seven names end in each of 1000 .. 1999
  EXPECT_EQ(sorted.directReads, 0);
  // A few of them are still answered from the table.
  sorted = answer(set, {"f100000*", "f1069999.zip"}, {}, false, true, limits, true);
  EXPECT_EQ(sorted.calls.size(), 11u);
  EXPECT_EQ(sorted.directReads, 22);  // each read to check that its name fits, then answered
}

// A DOS or OS/2 caller types umlauts in code page 850: the request finds the UTF-8 name on
// disk, a UTF-8 request the code page 850 name, whether the table or the scan answers.
TEST(SortedLookup, NamesTypedInCodePage850FindUtf8Names) {
  WrittenSet set;
  set.add("\xC3\x9C" "bersicht.txt", 1);  // Übersicht.txt in UTF-8
  set.add("\xC3\x84pfel.zip", 1);         // Äpfel.zip in UTF-8
  set.add("gr\x81n.zip", 1);              // grün.zip in code page 850
  set.add("readme.txt", 1);
  set.finish();
  CallerLimits limits{100, 100, 100000, 1000};
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> calls;
  } cases[] = {
      {{"\x9A" "bersicht.txt", "\x84PFEL.ZIP", "GR\xC3\xBCN.ZIP"},
       {"1 \xC3\x9C" "bersicht.txt !", "2 \xC3\x84pfel.zip !", "3 gr\x81n.zip !"}},
      {{"\x81" "bersicht.txt"}, {"1 \xC3\x9C" "bersicht.txt !"}},  // typed in lower case
      {{"\x8E" "pf*.*"}, {"2 \xC3\x84pfel.zip !"}},
      {{"\xC3\x9C" "bersicht.txt"}, {"1 \xC3\x9C" "bersicht.txt !"}},  // UTF-8 as before
  };
  for (const Case& c : cases) {
    for (bool unix : {false, true}) {
      Outcome scan = answer(set, c.lines, {}, false, unix, limits, false);
      Outcome sorted = answer(set, c.lines, {}, false, unix, limits, true);
      EXPECT_EQ(scan.calls, c.calls) << c.lines[0] << " unix " << unix;
      EXPECT_TRUE(scan == sorted) << c.lines[0] << " unix " << unix;
    }
  }
}

}  // namespace
}  // namespace ks
