// Answering requests from the area indexes: every main index record is compared with the
// open requests, first in the hard-disk set, then, when needed, in the CD set.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/index_files.h"
#include "common/long_name_index.h"
#include "platform/name_pattern.h"
#include "server/limits.h"
#include "server/request_entries.h"

namespace ks {

// A call compares at most this many patterns with long names (or, with UNIXWILDCARDS, with
// every name); the rest are refused together. Each comparison takes a step per byte of
// the name.
constexpr size_t kMaxUnixPatterns = 100;
// The sorted table answers a call only while the records it names are at most this many;
// beyond them reading the whole main index costs less and keeps the memory flat.
constexpr size_t kMaxSortedCandidates = 65536;

// The 12-character form of a file name: name part padded to 8, ".", extension; "*" becomes
// "?" to the end of its part.
std::string twelveCharForm(const std::string& fileName);
// The same into form (room for 12 characters); returns its length. With upper false the
// name's bytes are taken as they are (a name folded already).
size_t twelveCharForm(const char* fileName, size_t length, char* form, bool upper = true);
// The same for a name of ASCII bytes without lower-case letters, "\\", ":" and "*", whose
// bytes stand in the form as they are: without the character-by-character conversion.
size_t plainTwelveCharForm(const char* name, size_t length, char* form);
// Whether a record's 12-character form matches a request's; "?" takes any character.
bool wildcardMatches(const std::string& requestForm, const std::string& recordForm);
bool wildcardMatches(const char* requestForm, size_t requestLength, const char* recordForm,
                     size_t recordLength);

// The bytes of a record name (at most 16) as two words; bytes after its end are 0.
struct NameWords {
  uint64_t lo = 0, hi = 0;
};

// The records of one main index, in file order.
class MainIndexReader {
 public:
  virtual ~MainIndexReader() = default;
  // False when no whole record is left.
  virtual bool next(IndexEntry& entry) = 0;
  // The next record's 36 bytes as they stand in the file; nullptr when none is left.
  // Valid until the next call.
  virtual const unsigned char* nextRaw() {
    if (!next(spare_)) return nullptr;
    encodeIndexEntry(spare_, raw_);
    return raw_;
  }
  // The next whole records as they stand in the file, from records on, valid until the
  // next call; 0 when none is left.
  virtual size_t nextBlock(const unsigned char*& records) {
    records = nextRaw();
    return records ? 1 : 0;
  }
  // Record number (0-based) read directly; false when there is no such whole record.
  virtual bool read(uint32_t record, IndexEntry& entry) {
    (void)record;
    (void)entry;
    return false;
  }

 private:
  IndexEntry spare_{};
  unsigned char raw_[kIndexEntrySize] = {};
};

// AlreadySent: the call sends the file already; the request is answered by it.
// IndexMissing: the set lacks an index it cannot deliver without; the pass stops there.
// NotNewer: an update request's file was not written after the time it gives.
enum class DeliveryOutcome {
  Delivered, Missing, PasswordError, NoAccess, AlreadySent, IndexMissing, NotNewer
};

// Turns a matched record into a delivery.
class IndexDeliverer {
 public:
  virtual ~IndexDeliverer() = default;
  virtual DeliveryOutcome deliver(const IndexEntry& entry, const std::string& requestPassword) = 0;
  // The same for a record whose whole name the long-name index gives: as on disk, or,
  // with lookup set, as the list wrote it (the file was not there when it was indexed).
  virtual DeliveryOutcome deliver(const IndexEntry& entry, const std::string& wholeName,
                                  bool lookup, const std::string& requestPassword) {
    (void)wholeName;
    (void)lookup;
    return deliver(entry, requestPassword);
  }
  // The deliveries that follow answer an update request for files written after time;
  // none: a plain request.
  void onlyNewerThan(std::optional<int64_t> time) { newerThan_ = time; }

 protected:
  std::optional<int64_t> newerThan_;
};

// The search over the requests of a run.
class IndexSearch {
 public:
  IndexSearch(std::vector<RequestEntry>& entries, const std::vector<std::string>& noRequest,
              bool firstSend, RunTotals& totals)
      : entries_(entries), noRequest_(noRequest.begin(), noRequest.end()),
        firstSend_(firstSend), totals_(totals) {}

  // Once before the first pass: names and texts cut before their first blank.
  void prepare();
  // Every name matched with Unix-style patterns, not only long names.
  void setUnixWildcards(bool on) { unixWildcards_ = on; }
  // One pass over a main index with the given limits. With a long-name index, names are
  // matched whole, and the records are found in its sorted table when every request has
  // a fixed start (sorted set); without it, or with sorted off, every record is read.
  // False when a delivery met a set without an index it needs: the pass stopped there.
  bool pass(MainIndexReader& index, IndexDeliverer& deliverer, const CallerLimits& limits,
            LongNameReader* longNames = nullptr, bool sorted = true);
  // Whether the CD areas are to be searched after the hard-disk pass.
  bool cdPassNeeded() const;
  // How many patterns were left out over kMaxUnixPatterns (status NotSearched).
  size_t patternsLeftOut() const { return leftOut_; }

 private:
  // The whole name of a record from the long-name index; whole null without one.
  struct WholeName {
    const char* data = nullptr;  // nullptr without one
    size_t length = 0;
    uint8_t flags = 0;  // kNameCut, kNameAsListed
    // The reader that gives the name of record number laterRecord, when it is read only
    // for a match.
    LongNameReader* later = nullptr;
    uint32_t laterRecord = 0;
    bool cut() const { return data && (flags & kNameCut); }
    std::string text() const { return std::string(data, length); }
  };
  // raw: the record's bytes as in the main index; decoded only when it is delivered.
  void examine(const unsigned char* raw, const WholeName& name, IndexDeliverer& deliverer,
               const CallerLimits& limits);
  // The records that some request matched: read the whole name where it is still to be
  // read, and deliver them.
  void answer(const unsigned char* raw, const WholeName& whole, size_t plainCount,
              IndexDeliverer& deliverer, const CallerLimits& limits);
  // The whole name of a record whose main index name holds bytes from 0x80 on (it may be
  // UTF-8, which the main index's upper case confuses): read now when it was left for later.
  WholeName resolved(const WholeName& whole, const char* name, size_t length, std::string& text);
  // Whether a whole name can be that of the main index record (name, length).
  bool fits(const WholeName& whole, const char* name, size_t length);
  // Whether the NOREQUEST list names the record's file.
  bool barred(const WholeName& whole, const char* name, size_t length);
  void matchWildcards(const char* name, size_t length, const NameWords& words,
                      const WholeName& whole, bool byWhole);
  void matchUnixStyle(const char* name, size_t length, const WholeName& whole);
  void matchFoldedForms();
  // Once per call, at the first pass that compares patterns with long names: the patterns
  // after the first kMaxUnixPatterns are left out.
  void capUnixPatterns();
  // The patterns matched by the name of a record through its 12-character form, compared
  // character by character where the form is not the name's own bytes.
  void matchFormsByCharacter(const char* name, size_t length, bool keeps);
  void refuseListed();
  // The records that can match some request, from the sorted table; false when a request
  // has no fixed start or the table cannot be read.
  bool sortedCandidates(LongNameReader& longNames, std::vector<uint32_t>& records) const;
  bool sortedPass(MainIndexReader& index, IndexDeliverer& deliverer, const CallerLimits& limits,
                  LongNameReader& longNames);

  std::vector<RequestEntry>& entries_;
  bool stopped_ = false;  // a delivery met a set without an index it needs
  std::unordered_set<std::string> noRequest_;
  bool firstSend_;
  bool unixWildcards_ = false;
  RunTotals& totals_;
  std::vector<size_t> refusedByList_;  // entries named on the NOREQUEST list
  std::unordered_map<std::string, std::vector<size_t>> plainByName_;
  // The same by the typed names folded as whole names are.
  std::unordered_map<std::string, std::vector<size_t>> plainByFold_;
  std::unordered_set<std::string> noRequestFolded_;
  bool capped_ = false;
  size_t leftOut_ = 0;
  struct Wildcard {
    size_t entry;
    std::string form;  // 12-character form
    std::string start;  // the pattern's characters before its first "*" or "?"
    size_t prefix;     // its characters before the first "?", blank or "."
    std::string folded;  // the pattern as typed, folded as whole names are
    std::string foldedForm;  // the 12-character form of folded
    // Prepared when patterns are first compared Unix-style: for main index names and for
    // folded whole names.
    std::shared_ptr<const plat::NamePattern> mainPattern, wholePattern;
  };
  std::vector<Wildcard> wildcards_;
  // The patterns of 12 characters, as masks and values of the form's two words.
  struct FormMask {
    uint64_t maskLo, valueLo, maskHi, valueHi;
    size_t entry;
  };
  std::vector<FormMask> formMasks_;
  std::vector<uint64_t> plainFilter_;  // one bit per hash of a plain request name
  std::vector<size_t> candidates_;
  std::string folded_;
};

}  // namespace ks
