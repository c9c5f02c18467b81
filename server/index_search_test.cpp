#include "server/index_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace ks {
namespace {

TEST(TwelveCharForm, NamesAndPatterns) {
  struct Case {
    const char* name;
    const char* form;
  } cases[] = {
      {"README", "README  .   "},      {"*.ZIP", "????????.ZIP"},
      {"A?C.*", "A?C     .???"},       {"readme.txt", "README  .TXT"},
      {"C:\\FILES\\AB.ZIP", "AB      .ZIP"}, {"ABCDEFGHI.ZIP", "ABCDEFGHI"},
      {"A.B.C", "A       .B"},        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},
      {"AB.TOOLONG", "AB      .TOO"},
  };
  for (const Case& c : cases) EXPECT_EQ(twelveCharForm(c.name), c.form) << c.name;
}

TEST(TwelveCharForm, WildcardMatching) {
  struct Case {
    const char* request;
    const char* record;
    bool matches;
  } cases[] = {
      {"A?C.ZIP", "ABC.ZIP", true},   {"A?C.ZIP", "A1C.ZIP", true},
      {"A?C.ZIP", "AC.ZIP", false},   {"AB*", "AB", true},
      {"AB*", "ABCDEFGH", true},      {"AB*", "AB.ZIP", false},
      {"AB*.*", "AB.ZIP", true},      {"AB*.*", "ABCDEFGHI.ZIP", false},
      {"*.*", "README.TXT", true},    {"*.*", "NOEXT", true},
      {"*.*", "LONGNAME9.TXT", false}, {"*.ZIP", "FILE.ZIPPED", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcardMatches(twelveCharForm(c.request), twelveCharForm(c.record)), c.matches)
        << c.request << " " << c.record;
}

TEST(TwelveCharForm, PlainNamesGiveTheSameFormWithoutConversion) {
  const char alphabet[] = "AB.Z9-_?";
  unsigned seed = 16;
  for (int n = 0; n < 200000; ++n) {
    seed = seed * 1103515245u + 12345u;
    size_t length = 1 + (seed >> 16) % 15;
    std::string name;
    for (size_t i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      name += alphabet[(seed >> 16) % 8];
    }
    char form[12];
    std::string plain(form, plainTwelveCharForm(name.data(), name.size(), form));
    ASSERT_EQ(plain, twelveCharForm(name)) << name;
  }
}

// A main index in memory.
class FakeIndex : public MainIndexReader {
 public:
  explicit FakeIndex(std::vector<std::pair<std::string, int>> records) : records_(records) {}
  bool next(IndexEntry& entry) override {
    if (at_ >= records_.size()) return false;
    entry = IndexEntry{};
    setField(entry.name, kNameField, records_[at_].first);
    entry.pathNumber = records_[at_].second;
    ++at_;
    return true;
  }

 private:
  std::vector<std::pair<std::string, int>> records_;
  size_t at_ = 0;
};

// Records every delivery; outcomes by area (path number), delivered by default.
class FakeDeliverer : public IndexDeliverer {
 public:
  DeliveryOutcome deliver(const IndexEntry& entry, const std::string& password) override {
    std::string name = fieldText(entry.name, kNameField);
    delivered.push_back(name + "@" + std::to_string(entry.pathNumber) +
                        (password.empty() ? "" : "!" + password));
    times.push_back(newerThan_);
    auto outcome = outcomes.find(entry.pathNumber);
    DeliveryOutcome result = outcome == outcomes.end() ? DeliveryOutcome::Delivered : outcome->second;
    if (result == DeliveryOutcome::Delivered) totals->limitBytes += bytesPerFile;
    return result;
  }
  std::vector<std::string> delivered;
  std::vector<std::optional<int64_t>> times;  // of the update request of each delivery
  std::map<int, DeliveryOutcome> outcomes;
  RunTotals* totals = nullptr;
  int64_t bytesPerFile = 1000;
};

class IndexSearchTest : public ::testing::Test {
 protected:
  // Runs a hard-disk pass over records for the request lines.
  void search(std::vector<std::string> lines, std::vector<std::pair<std::string, int>> records,
              bool firstSend = false, CallerLimits limits = {100, 100000, 100000, 1000}) {
    entries_ = buildRequestEntries(lines);
    deliverer_.totals = &totals_;
    search_.reset(new IndexSearch(entries_, noRequest_, firstSend, totals_));
    search_->prepare();
    FakeIndex index(records);
    passed_ = search_->pass(index, deliverer_, limits);
  }
  void cdPass(std::vector<std::pair<std::string, int>> records, CallerLimits limits = {100, 100000, 100000, 1000}) {
    FakeIndex index(records);
    search_->pass(index, deliverer_, limits);
  }
  RequestStatus status(size_t i) { return entries_[i].status; }

  std::vector<RequestEntry> entries_;
  std::vector<std::string> noRequest_;
  RunTotals totals_;
  FakeDeliverer deliverer_;
  std::unique_ptr<IndexSearch> search_;
  bool passed_ = false;
};

// A set without its path or description index delivers nothing: the pass stops at the
// first record to deliver from it and says so; the run then ends.
TEST_F(IndexSearchTest, ADeliveryWithoutItsIndexStopsThePass) {
  deliverer_.outcomes[2] = DeliveryOutcome::IndexMissing;
  search({"*.ZIP"}, {{"A.ZIP", 1}, {"B.ZIP", 2}, {"C.ZIP", 1}});
  EXPECT_FALSE(passed_);
  EXPECT_EQ(deliverer_.delivered, (std::vector<std::string>{"A.ZIP@1", "B.ZIP@2"}));
  search({"*.ZIP"}, {{"A.ZIP", 1}, {"C.ZIP", 1}});
  EXPECT_TRUE(passed_);
}

TEST_F(IndexSearchTest, PlainRequestsMatchExactNamesAfterTheirFirstBlank) {
  search({"README.TXT +123", "OTHER.ZIP"}, {{"README.TXT", 1}, {"Readme.txt", 2}, {"X", 1}});
  EXPECT_EQ(deliverer_.delivered, (std::vector<std::string>{"README.TXT@1"}));
  EXPECT_EQ(status(0), RequestStatus::Answered);
  EXPECT_EQ(entries_[0].name, "README.TXT");
  EXPECT_EQ(entries_[0].text, "README.TXT");  // a trailing part is no part of the name
  EXPECT_EQ(status(1), RequestStatus::NotFound);
  EXPECT_EQ(totals_.answeredFiles, 1);
  EXPECT_EQ(totals_.indexFiles, 1);
}

TEST_F(IndexSearchTest, FirstSendKeepsThePlainRequestInItsFirstArea) {
  std::vector<std::pair<std::string, int>> records = {{"A.ZIP", 1}, {"B.ZIP", 1}, {"A.ZIP", 2}};
  // A plain request handled at a record ends that record: the wildcard request gets A.ZIP
  // only from the second area, where the plain request is passed over.
  search({"A.ZIP", "*.ZIP"}, records, true);
  EXPECT_EQ(deliverer_.delivered, (std::vector<std::string>{"A.ZIP@1", "B.ZIP@1", "A.ZIP@2"}));
  EXPECT_TRUE(search_->cdPassNeeded());  // a wildcard request is open for the CD areas

  search({"A.ZIP"}, records, true);
  EXPECT_EQ(deliverer_.delivered.size(), 4u);
  EXPECT_FALSE(search_->cdPassNeeded());
  deliverer_.delivered.clear();
  search({"A.ZIP"}, records, false);
  EXPECT_EQ(deliverer_.delivered, (std::vector<std::string>{"A.ZIP@1", "A.ZIP@2"}));
  EXPECT_TRUE(search_->cdPassNeeded());
}

TEST_F(IndexSearchTest, NoRequestListRefusesTheNameAndHidesItFromWildcards) {
  noRequest_ = {"SECRET.ZIP"};
  search({"SECRET.ZIP", "*.ZIP"}, {{"SECRET.ZIP", 1}, {"OPEN.ZIP", 1}});
  EXPECT_EQ(status(0), RequestStatus::NoReq);
  EXPECT_EQ(status(1), RequestStatus::Answered);
  EXPECT_EQ(deliverer_.delivered, (std::vector<std::string>{"OPEN.ZIP@1"}));
}

TEST_F(IndexSearchTest, FileLimitDeliversTheLastAllowedFileAndRefusesTheNext) {
  std::vector<std::pair<std::string, int>> records;
  for (int i = 0; i < 12; ++i) records.push_back({"F" + std::to_string(i) + ".ZIP", 1});
  search({"*.ZIP"}, records, false, {10, 100000, 100000, 1000});
  EXPECT_EQ(deliverer_.delivered.size(), 10u);
  EXPECT_EQ(status(0), RequestStatus::MaxFiles);
  EXPECT_EQ(totals_.indexFiles, 10);

  search({"F1.ZIP"}, records, false, {0, 100000, 100000, 1000});
  EXPECT_EQ(status(0), RequestStatus::MaxFiles);
}

TEST_F(IndexSearchTest, KilobyteAndMinuteLimitsLookAtWhatWasDelivered) {
  struct Case {
    int64_t bytesPerFile;
    CallerLimits limits;
    size_t delivered;
    RequestStatus status;
  } cases[] = {
      // 2 000 999 bytes delivered: still within 2000 kilobytes; 2 001 000: over.
      {2000999, {100, 2000, 1000000, 2880}, 2, RequestStatus::MaxKilo},
      // 28 800 baud, 30 minutes: 5 186 879 bytes still pass, 5 186 880 do not.
      {5186879, {100, 100000, 1800, 2880}, 2, RequestStatus::MaxMinit},
      {5186880, {100, 100000, 1800, 2880}, 1, RequestStatus::MaxMinit},
  };
  for (const Case& c : cases) {
    deliverer_.delivered.clear();
    deliverer_.bytesPerFile = c.bytesPerFile;
    totals_ = RunTotals{};
    search({"*.ZIP"}, {{"A.ZIP", 1}, {"B.ZIP", 1}, {"C.ZIP", 1}}, false, c.limits);
    EXPECT_EQ(deliverer_.delivered.size(), c.delivered) << c.bytesPerFile;
    EXPECT_EQ(status(0), c.status) << c.bytesPerFile;
  }
}

TEST_F(IndexSearchTest, OutcomesOfTheDelivery) {
  deliverer_.outcomes = {{1, DeliveryOutcome::Missing}, {2, DeliveryOutcome::PasswordError},
                         {3, DeliveryOutcome::NoAccess}};
  // Missing in the first area, there in a later one: answered.
  search({"A.ZIP"}, {{"A.ZIP", 1}, {"A.ZIP", 4}});
  EXPECT_EQ(status(0), RequestStatus::Answered);
  search({"A.ZIP"}, {{"A.ZIP", 4}, {"A.ZIP", 1}});
  EXPECT_EQ(status(0), RequestStatus::NotFound);
  // A password error ends the record: the wildcard request behind is not examined.
  search({"B.ZIP !PW", "*.ZIP"}, {{"B.ZIP", 2}});
  EXPECT_EQ(status(0), RequestStatus::PassErr);
  EXPECT_EQ(status(1), RequestStatus::NotFound);
  EXPECT_EQ(deliverer_.delivered.back(), "B.ZIP@2!PW");
  search({"C.ZIP"}, {{"C.ZIP", 3}});
  EXPECT_EQ(status(0), RequestStatus::NoAccess);
}

// An update request's time reaches the delivery; a pattern is refused only while none of
// its files was newer, in whatever order they come, and only what went out is counted.
TEST_F(IndexSearchTest, UpdateRequestsAreRefusedOnlyWhenNoFileWasNewer) {
  deliverer_.outcomes = {{5, DeliveryOutcome::NotNewer}};  // area 5 holds only older files
  struct Case {
    std::vector<std::pair<std::string, int>> records;
    RequestStatus status;
    int counted;
  } cases[] = {
      {{{"A.ZIP", 5}, {"B.ZIP", 5}}, RequestStatus::NotNewer, 0},
      {{{"A.ZIP", 5}, {"B.ZIP", 1}}, RequestStatus::Answered, 1},
      {{{"A.ZIP", 1}, {"B.ZIP", 5}}, RequestStatus::Answered, 1},
  };
  for (const Case& c : cases) {
    totals_ = RunTotals{};
    search({"*.ZIP +99"}, c.records);
    EXPECT_EQ(status(0), c.status) << c.records[0].second;
    EXPECT_EQ(totals_.indexFiles, c.counted) << c.records[0].second;
  }
  search({"A.ZIP +99", "B.ZIP"}, {{"A.ZIP", 5}, {"B.ZIP", 1}});
  EXPECT_EQ(status(0), RequestStatus::NotNewer);
  EXPECT_EQ(status(1), RequestStatus::Answered);
  const std::vector<std::optional<int64_t>> last(deliverer_.times.end() - 2, deliverer_.times.end());
  EXPECT_EQ(last, (std::vector<std::optional<int64_t>>{99, std::nullopt}));
}

TEST_F(IndexSearchTest, CdPassRunsForWhatIsStillOpen) {
  search({"A.ZIP", "B.ZIP"}, {{"A.ZIP", 1}}, true);
  ASSERT_TRUE(search_->cdPassNeeded());
  cdPass({{"A.ZIP", 7}, {"B.ZIP", 7}});
  EXPECT_EQ(deliverer_.delivered, (std::vector<std::string>{"A.ZIP@1", "B.ZIP@7"}));
  EXPECT_EQ(status(1), RequestStatus::Answered);
}

TEST_F(IndexSearchTest, PatternsFindExactlyTheRecordsTheirFormsMatch) {
  // Record names of every kind the quick test of a pattern's fixed start must not get
  // wrong: lower case, umlauts, separators, long names, dots in odd places.
  const char* records[] = {"ABCDEFGH.ZIP", "abcdefgh.zip", "ABCDEFGHIJ", "ABCDEFGHIJKL",
                           "C:\\ABC.ZIP", "X\\ABCD.ZIP", "AB.CD.ZIP", "\x8E" "RGER.ZIP",
                           "\x84rger.zip", "A", "ABC", "ABC.", ".ZIP", "AB*.ZIP", "ABCDEFGHIJKLMNO"};
  const char* patterns[] = {"ABC*.*", "ABCDEFGH.ZI?", "ABCDEFGHIJ*", "ABCDEFGHIJK?", "A*",
                            "\x8E" "R*.ZIP", "?BC.*", "ABC.*", "*.ZIP", "AB*.ZIP", "A?", "*"};
  for (const char* pattern : patterns) {
    std::vector<std::pair<std::string, int>> index;
    std::vector<std::string> expected;
    for (const char* record : records) {
      index.push_back({record, 1});
      if (wildcardMatches(twelveCharForm(pattern), twelveCharForm(record)))
        expected.push_back(std::string(record) + "@1");
    }
    deliverer_.delivered.clear();
    search({pattern}, index);
    EXPECT_EQ(deliverer_.delivered, expected) << pattern;
  }
}

TEST_F(IndexSearchTest, GeneratedNamesMatchAsTheirFormsDo) {
  // Many names from pieces that move the dot, the end and the separators around: 8.3 names
  // with and without extension, short and long names, umlauts, lower case, "\", ":", "*".
  const char* pieces[] = {"A",  "B",  "Z",  "1",  ".",  "..", "\\", ":",    "\x84", "\x94",
                          "\x81", "a", "*", "ZIP", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJKL", "-"};
  const size_t pieceCount = sizeof pieces / sizeof pieces[0];
  std::vector<std::string> names;
  unsigned seed = 36;
  while (names.size() < 4000) {
    std::string name;
    seed = seed * 1103515245u + 12345u;
    size_t count = 1 + (seed >> 16) % 6;
    for (size_t k = 0; k < count; ++k) {
      seed = seed * 1103515245u + 12345u;
      name += pieces[(seed >> 16) % pieceCount];
    }
    if (name.size() < kNameField) names.push_back(name);
  }
  for (const char* fixed : {"00100001.ZIP", "0100001.ZIP", "A.ZIP", "ABCDEFGH", "ABCDEFGH.",
                            "ABCDEFGH.ZIP", "ABCDEFGHIJKL", "ABCDEFGHI.ZIP", ".ZIP", "A.B.C",
                            "A\\B.ZIP", "A:B.ZIP", "\x84" "B.ZIP"})
    names.push_back(fixed);
  const char* patterns[] = {"?0100001.ZIP", "*.ZIP", "*.*", "*", "?", "A?", "*.",
                            "????????.???", "????????????", "ABCDEFGH.?", "ABCDEFGHI?",
                            "ABCDEFGHIJK?", "?BCDEFGHIJKL", "A*.ZIP", "*.Z?P", "*.?",
                            "A.*", "?.B", "A.B?", "\x84*.*", "*.\x84", "?:B.ZIP",
                            "C:\\A*.*", "a?.zip", "*.ZI*", "ABCDEFGHI.*"};
  const CallerLimits limits{100000, 100000000, 100000000, 1000};
  for (const char* pattern : patterns) {
    std::vector<std::pair<std::string, int>> index;
    std::vector<std::string> expected;
    for (const std::string& name : names) {
      index.push_back({name, 1});
      if (wildcardMatches(twelveCharForm(pattern), twelveCharForm(name)))
        expected.push_back(name + "@1");
    }
    deliverer_.delivered.clear();
    search({pattern}, index, false, limits);
    EXPECT_EQ(deliverer_.delivered, expected) << pattern;
  }
}

// Records as raw bytes: a name field with bytes left over after the name's 0 byte.
class RawIndex : public MainIndexReader {
 public:
  explicit RawIndex(std::vector<std::string> fields) : fields_(fields) {}
  bool next(IndexEntry&) override { return false; }
  const unsigned char* nextRaw() override {
    if (at_ >= fields_.size()) return nullptr;
    std::memset(raw_, 0, sizeof raw_);
    std::memcpy(raw_, fields_[at_].data(), std::min(fields_[at_].size(), kNameField));
    ++at_;
    return raw_;
  }

 private:
  std::vector<std::string> fields_;
  size_t at_ = 0;
  unsigned char raw_[kIndexEntrySize];
};

TEST_F(IndexSearchTest, BytesAfterTheEndOfARecordNameAreNotPartOfIt) {
  using namespace std::string_literals;
  entries_ = buildRequestEntries({"*.ZIP", "AB*", "A.ZIP", "ABCDEFGHIJK?", "ABCDEFGHI"});
  deliverer_.totals = &totals_;
  search_.reset(new IndexSearch(entries_, noRequest_, false, totals_));
  search_->prepare();
  RawIndex index({"A.ZIP\0ZZZZZZZZZZ"s, "AB\0.ZIPZIPZIPZIP"s, "ABCDEFGHI\0.ZIPXX"s,
                  "ABCDEFGH.ZIP\0XYZ"s, "ABCDEFGHIJKLMNOP"s});
  search_->pass(index, deliverer_, {100, 100000, 100000, 1000});
  EXPECT_EQ(deliverer_.delivered,
            (std::vector<std::string>{"A.ZIP@0", "A.ZIP@0", "AB@0", "ABCDEFGHI@0", "ABCDEFGH.ZIP@0",
                                      "ABCDEFGHIJKLMNOP@0"}));
}

TEST_F(IndexSearchTest, SameNameWithAndWithoutPasswordAreTwoRequests) {
  search({"A.ZIP", "A.ZIP !GEHEIM"}, {{"A.ZIP", 1}});
  // A plain request ends the record once it is handled.
  EXPECT_EQ(deliverer_.delivered, (std::vector<std::string>{"A.ZIP@1"}));
  search({"A.ZIP", "A.ZIP !GEHEIM"}, {{"A.ZIP", 1}, {"A.ZIP", 2}}, true);
  EXPECT_EQ(deliverer_.delivered.back(), "A.ZIP@2!GEHEIM");
}

}  // namespace
}  // namespace ks
