// Answering requests from the area indexes: every main index record is compared with the
// open requests, first in the hard-disk set, then, when needed, in the CD set.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/index_files.h"
#include "server/limits.h"
#include "server/request_entries.h"

namespace ks {

// The 12-character form of a file name: name part padded to 8, ".", extension; "*" becomes
// "?" to the end of its part.
std::string twelveCharForm(const std::string& fileName);
// The same into form (room for 12 characters); returns its length.
size_t twelveCharForm(const char* fileName, size_t length, char* form);
// Whether a record's 12-character form matches a request's; "?" takes any character.
bool wildcardMatches(const std::string& requestForm, const std::string& recordForm);
bool wildcardMatches(const char* requestForm, size_t requestLength, const char* recordForm,
                     size_t recordLength);

// The records of one main index, in file order.
class MainIndexReader {
 public:
  virtual ~MainIndexReader() = default;
  // False when no whole record is left.
  virtual bool next(IndexEntry& entry) = 0;
};

// AlreadySent: the call sends the file already; the request is answered by it.
enum class DeliveryOutcome { Delivered, Missing, PasswordError, NoAccess, AlreadySent };

// Turns a matched record into a delivery.
class IndexDeliverer {
 public:
  virtual ~IndexDeliverer() = default;
  virtual DeliveryOutcome deliver(const IndexEntry& entry, const std::string& requestPassword) = 0;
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
  // One pass over a main index with the given limits.
  void pass(MainIndexReader& index, IndexDeliverer& deliverer, const CallerLimits& limits);
  // Whether the CD areas are to be searched after the hard-disk pass.
  bool cdPassNeeded() const;

 private:
  void examine(const IndexEntry& record, IndexDeliverer& deliverer, const CallerLimits& limits);

  std::vector<RequestEntry>& entries_;
  std::unordered_set<std::string> noRequest_;
  bool firstSend_;
  RunTotals& totals_;
  std::vector<size_t> refusedByList_;  // entries named on the NOREQUEST list
  std::unordered_map<std::string, std::vector<size_t>> plainByName_;
  struct Wildcard {
    size_t entry;
    std::string form;  // 12-character form
    size_t prefix;     // its characters before the first "?", blank or "."
    uint64_t maskLo, valueLo, maskHi, valueHi;  // the same as bytes of two words
  };
  std::vector<Wildcard> wildcards_;
  std::vector<uint64_t> plainFilter_;  // one bit per hash of a plain request name
  std::vector<size_t> candidates_;
};

}  // namespace ks
