// Answering requests from the area indexes: every main index record is compared with the
// open requests, first in the hard-disk set, then, when needed, in the CD set.
#pragma once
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
// Whether a record's 12-character form matches a request's; "?" takes any character.
bool wildcardMatches(const std::string& requestForm, const std::string& recordForm);

// The records of one main index, in file order.
class MainIndexReader {
 public:
  virtual ~MainIndexReader() = default;
  // False when no whole record is left.
  virtual bool next(IndexEntry& entry) = 0;
};

enum class DeliveryOutcome { Delivered, Missing, PasswordError, NoAccess };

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
  std::vector<std::pair<size_t, std::string>> wildcards_;  // entry and its 12-character form
  std::vector<size_t> candidates_;
};

}  // namespace ks
