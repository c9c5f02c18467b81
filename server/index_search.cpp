#include "server/index_search.h"

#include <algorithm>

#include "common/text.h"

namespace ks {

namespace {

constexpr size_t kFormLength = 12;
constexpr size_t kNamePartLength = 8;

bool isWildcard(const std::string& name) { return name.find_first_of("?*") != std::string::npos; }

void cutBeforeBlank(std::string& text) {
  size_t blank = text.find(' ');
  if (blank != std::string::npos) text.resize(blank);
}

}  // namespace

std::string twelveCharForm(const std::string& fileName) {
  size_t cut = fileName.find_last_of("\\:");
  std::string name = upperCopy(cut == std::string::npos ? fileName : fileName.substr(cut + 1));
  std::string form;
  bool extension = false;
  for (char c : name) {
    if (form.size() >= kFormLength) break;
    if (c == '.') {
      if (form.size() > kNamePartLength) return form;
      form.resize(kNamePartLength, ' ');
      form += '.';
      extension = true;
    } else if (c == '*') {
      size_t end = extension ? kFormLength : kNamePartLength;
      if (form.size() < end) form.resize(end, '?');
    } else {
      form += c;
    }
  }
  for (size_t i = form.size(); i < kFormLength; ++i) form += i == kNamePartLength ? '.' : ' ';
  return form;
}

bool wildcardMatches(const std::string& requestForm, const std::string& recordForm) {
  std::string filled = requestForm;
  for (size_t i = 0; i < filled.size() && i < recordForm.size(); ++i)
    if (filled[i] == '?') filled[i] = recordForm[i];
  return filled == recordForm;
}

void IndexSearch::prepare() {
  refusedByList_.clear();
  plainByName_.clear();
  wildcards_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    RequestEntry& entry = entries_[i];
    cutBeforeBlank(entry.name);
    cutBeforeBlank(entry.text);
    if (noRequest_.count(entry.name)) refusedByList_.push_back(i);
    else if (isWildcard(entry.name)) wildcards_.emplace_back(i, twelveCharForm(entry.name));
    else plainByName_[entry.name].push_back(i);
  }
}

void IndexSearch::pass(MainIndexReader& index, IndexDeliverer& deliverer,
                       const CallerLimits& limits) {
  IndexEntry record;
  bool first = true;
  while (index.next(record)) {
    if (first) {
      // A request on the NOREQUEST list is refused at every record and never compared.
      for (size_t i : refusedByList_) entries_[i].status = RequestStatus::NoReq;
      first = false;
    }
    examine(record, deliverer, limits);
  }
}

void IndexSearch::examine(const IndexEntry& record, IndexDeliverer& deliverer,
                          const CallerLimits& limits) {
  std::string recordName = fieldText(record.name, kNameField);
  candidates_.clear();
  auto plain = plainByName_.find(recordName);
  if (plain != plainByName_.end()) candidates_ = plain->second;
  size_t plainCount = candidates_.size();
  if (!wildcards_.empty() && !noRequest_.count(recordName)) {
    std::string recordForm = twelveCharForm(recordName);
    for (const auto& wildcard : wildcards_)
      if (wildcardMatches(wildcard.second, recordForm)) candidates_.push_back(wildcard.first);
  }
  if (candidates_.empty()) return;
  // Requests are examined in entry order.
  std::inplace_merge(candidates_.begin(), candidates_.begin() + plainCount, candidates_.end());

  for (size_t i : candidates_) {
    RequestEntry& entry = entries_[i];
    bool wildcard = isWildcard(entry.name);
    RequestStatus limit = checkLimits(totals_, limits);
    if (limit != RequestStatus::Answered) {
      entry.status = limit;
      return;
    }
    if (firstSend_ && !wildcard && entry.status != RequestStatus::NotFound) continue;
    entry.status = RequestStatus::Answered;
    switch (deliverer.deliver(record, requestPasswordOf(entry.line))) {
      case DeliveryOutcome::Delivered:
        ++totals_.answeredFiles;
        ++totals_.indexFiles;
        break;
      case DeliveryOutcome::Missing:
        entry.status = RequestStatus::NotFound;
        break;
      case DeliveryOutcome::PasswordError:
        entry.status = RequestStatus::PassErr;
        return;
      case DeliveryOutcome::NoAccess:
        entry.status = RequestStatus::NoAccess;
        return;
    }
    if (!wildcard) return;
  }
}

bool IndexSearch::cdPassNeeded() const {
  if (!firstSend_) return true;
  for (const RequestEntry& entry : entries_) {
    if (entry.status == RequestStatus::NotFound) return true;
    if (entry.text.find_first_of("*?") != std::string::npos) return true;
  }
  return false;
}

}  // namespace ks
