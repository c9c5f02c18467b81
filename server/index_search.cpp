#include "server/index_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/text.h"
#include "platform/dir_pattern.h"

namespace ks {

namespace {

constexpr size_t kFormLength = 12;
constexpr size_t kNamePartLength = 8;

constexpr size_t kFilterBits = size_t(1) << 16;

inline char upperOf(char c) { return static_cast<char>(upperCharDe(static_cast<unsigned char>(c))); }

// Characters at the start of a 12-character form that stand there exactly as in the name.
size_t fixedPrefixLength(const std::string& form) {
  size_t n = 0;
  while (n < form.size() && form[n] != '?' && form[n] != ' ' && form[n] != '.') ++n;
  return n;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

inline NameWords nameWords(const char* name, size_t length) {
  NameWords w;
  if (length >= 8) {
    std::memcpy(&w.lo, name, 8);
    if (length > 8) {
      std::memcpy(&w.hi, name + 8, 8);
      w.hi &= length >= 16 ? ~uint64_t(0) : (uint64_t(1) << (8 * (length - 8))) - 1;
    }
  } else {
    std::memcpy(&w.lo, name, length);
  }
  return w;
}

// Bit of a name in the filter of plain request names: most records miss it at once.
size_t filterBit(const NameWords& w, size_t length) {
  uint64_t h = w.lo * 0x9E3779B97F4A7C15ull ^ (w.hi + length) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h >> 48);
}

inline bool hasByte(uint64_t x, unsigned char c) {
  uint64_t v = x ^ (kOnes * c);
  return ((v - kOnes) & ~v & kHighBits) != 0;
}

// Whether the bytes stand in the 12-character form as they are: ASCII without lower-case
// letters and without "\", ":" or "*".
inline bool formKeepsBytes(uint64_t x) {
  if (x & kHighBits) return false;
  uint64_t lower = (x + kOnes * (0x80 - 'a')) & ~(x + kOnes * (0x80 - 'z' - 1)) & kHighBits;
  return !lower && !hasByte(x, '\\') && !hasByte(x, ':') && !hasByte(x, '*');
}

// Bit 7 set in each byte of x that is 0, and in no other byte.
inline uint64_t zeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// x with its 0 bytes (those after the end of a name) turned into blanks.
inline uint64_t zerosToBlanks(uint64_t x) { return x | (zeroBytes(x) >> 7) * ' '; }

// The name field of a record (16 bytes, ended by a 0 byte when shorter) as two words, the
// bytes after the name's end cleared; length: the name's length.
inline NameWords recordNameWords(const unsigned char* field, size_t& length) {
  NameWords w;
  std::memcpy(&w.lo, field, 8);
  std::memcpy(&w.hi, field + 8, 8);
  const uint64_t endLo = zeroBytes(w.lo), endHi = zeroBytes(w.hi);
  if (endLo) {
    length = __builtin_ctzll(endLo) / 8;
    w.lo &= (uint64_t(1) << (8 * length)) - 1;
    w.hi = 0;
  } else if (endHi) {
    length = 8 + __builtin_ctzll(endHi) / 8;
    w.hi &= (uint64_t(1) << (8 * (length - 8))) - 1;
  } else {
    length = kNameField;
  }
  return w;
}

// Mask and value of the characters of a 12-character form that are not "?": bytes 0-7 in
// lo, bytes 8-11 in hi.
void formMask(const std::string& form, uint64_t& maskLo, uint64_t& valueLo, uint64_t& maskHi,
              uint64_t& valueHi) {
  maskLo = valueLo = maskHi = valueHi = 0;
  for (size_t i = 0; i < form.size() && i < kFormLength; ++i) {
    if (form[i] == '?') continue;
    uint64_t& mask = i < 8 ? maskLo : maskHi;
    uint64_t& value = i < 8 ? valueLo : valueHi;
    mask |= uint64_t(0xFF) << (8 * (i % 8));
    value |= uint64_t(static_cast<unsigned char>(form[i])) << (8 * (i % 8));
  }
}

// The 12-character form of a name whose bytes stand in it as they are (without "*"), as
// bytes 0-7 and 8-11 of two words, from the name's words; false when the form is shorter
// than 12 characters (a dot after the ninth character or a second dot).
bool plainFormWords(const NameWords& name, size_t length, NameWords& form) {
  const uint64_t dotLo = zeroBytes(name.lo ^ (kOnes * '.'));
  const uint64_t dotHi = zeroBytes(name.hi ^ (kOnes * '.'));
  const size_t dot = dotLo ? __builtin_ctzll(dotLo) / 8
                           : dotHi ? kNamePartLength + __builtin_ctzll(dotHi) / 8 : kNameField;
  if (dot <= kNamePartLength) {
    const uint64_t part = dot == kNamePartLength ? name.lo : name.lo & ((uint64_t(1) << (8 * dot)) - 1);
    const unsigned __int128 whole = name.lo | static_cast<unsigned __int128>(name.hi) << 64;
    const uint64_t extension = static_cast<uint64_t>(whole >> (8 * (dot + 1))) & 0xFFFFFF;
    if (zeroBytes(extension ^ (kOnes * '.')) & 0x808080) return false;
    form.lo = zerosToBlanks(part);
    form.hi = '.' | (zerosToBlanks(extension) & 0xFFFFFF) << 8;
    return true;
  }
  if (dot < kFormLength) return false;
  form.lo = zerosToBlanks(name.lo);
  form.hi = zerosToBlanks(name.hi & 0xFFFFFFFF) & 0xFFFFFFFF;
  if (length <= kNamePartLength) form.hi = (form.hi & ~uint64_t(0xFF)) | '.';
  return true;
}

bool isWildcard(const std::string& name) { return name.find_first_of("?*") != std::string::npos; }

void cutBeforeBlank(std::string& text) {
  size_t blank = text.find(' ');
  if (blank != std::string::npos) text.resize(blank);
}

}  // namespace

size_t twelveCharForm(const char* fileName, size_t length, char* form) {
  size_t start = 0;
  for (size_t i = 0; i < length; ++i)
    if (fileName[i] == '\\' || fileName[i] == ':') start = i + 1;
  size_t built = 0;
  bool extension = false;
  for (size_t i = start; i < length && built < kFormLength; ++i) {
    char c = upperOf(fileName[i]);
    if (c == '.') {
      if (built > kNamePartLength) return built;
      while (built < kNamePartLength) form[built++] = ' ';
      form[built++] = '.';
      extension = true;
    } else if (c == '*') {
      size_t end = extension ? kFormLength : kNamePartLength;
      while (built < end) form[built++] = '?';
    } else {
      form[built++] = c;
    }
  }
  for (; built < kFormLength; ++built) form[built] = built == kNamePartLength ? '.' : ' ';
  return built;
}

size_t plainTwelveCharForm(const char* name, size_t length, char* form) {
  const char* dot = static_cast<const char*>(std::memchr(name, '.', std::min(length, kNamePartLength + 1)));
  size_t built;
  if (!dot) {
    // A dot after the ninth character ends the form there.
    size_t reach = std::min(length, kFormLength);
    const char* late = static_cast<const char*>(std::memchr(name, '.', reach));
    built = late ? static_cast<size_t>(late - name) : reach;
    std::memcpy(form, name, built);
    if (late) return built;
  } else {
    size_t part = static_cast<size_t>(dot - name);
    std::memcpy(form, name, part);
    std::memset(form + part, ' ', kNamePartLength - part);
    form[kNamePartLength] = '.';
    built = kNamePartLength + 1;
    for (size_t i = part + 1; i < length && built < kFormLength; ++i) {
      if (name[i] == '.') return built;  // a second dot ends the form
      form[built++] = name[i];
    }
  }
  for (; built < kFormLength; ++built) form[built] = built == kNamePartLength ? '.' : ' ';
  return built;
}

std::string twelveCharForm(const std::string& fileName) {
  char form[kFormLength];
  return std::string(form, twelveCharForm(fileName.data(), fileName.size(), form));
}

bool wildcardMatches(const char* requestForm, size_t requestLength, const char* recordForm,
                     size_t recordLength) {
  if (requestLength != recordLength) return false;
  for (size_t i = 0; i < requestLength; ++i)
    if (requestForm[i] != '?' && requestForm[i] != recordForm[i]) return false;
  return true;
}

bool wildcardMatches(const std::string& requestForm, const std::string& recordForm) {
  return wildcardMatches(requestForm.data(), requestForm.size(), recordForm.data(), recordForm.size());
}

void IndexSearch::prepare() {
  refusedByList_.clear();
  plainByName_.clear();
  wildcards_.clear();
  formMasks_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    RequestEntry& entry = entries_[i];
    cutBeforeBlank(entry.name);
    cutBeforeBlank(entry.text);
    if (noRequest_.count(entry.name)) refusedByList_.push_back(i);
    else if (isWildcard(entry.name)) {
      Wildcard wildcard{i, twelveCharForm(entry.name),
                        entry.name.substr(0, entry.name.find_first_of("*?")), 0};
      wildcard.prefix = fixedPrefixLength(wildcard.form);
      if (wildcard.form.size() == kFormLength) {
        FormMask mask{0, 0, 0, 0, i};
        formMask(wildcard.form, mask.maskLo, mask.valueLo, mask.maskHi, mask.valueHi);
        formMasks_.push_back(mask);
      }
      wildcards_.push_back(wildcard);
    }
    else plainByName_[entry.name].push_back(i);
  }
  plainFilter_.assign(kFilterBits / 64, 0);
  for (const auto& plain : plainByName_) {
    if (plain.first.size() >= kNameField) continue;  // longer than any record name
    char padded[kNameField] = {};
    plain.first.copy(padded, plain.first.size());
    size_t bit = filterBit(nameWords(padded, plain.first.size()), plain.first.size());
    plainFilter_[bit / 64] |= uint64_t(1) << (bit % 64);
  }
}

void IndexSearch::refuseListed() {
  // A request on the NOREQUEST list is refused at every record and never compared.
  for (size_t i : refusedByList_) entries_[i].status = RequestStatus::NoReq;
}

void IndexSearch::pass(MainIndexReader& index, IndexDeliverer& deliverer,
                       const CallerLimits& limits, LongNameReader* longNames, bool sorted) {
  if (longNames && sorted && sortedPass(index, deliverer, limits, *longNames)) return;
  // Names are read along with the records where matching needs them: cut names, or
  // Unix-style patterns for every name. Otherwise a record's name is read for a match.
  const bool namesAlong = longNames && (!longNames->noneCut() || unixWildcards_);
  if (namesAlong) longNames->rewind();
  bool first = true;
  uint32_t number = 0;
  const unsigned char* block;
  while (size_t count = index.nextBlock(block)) {
    if (first) {
      refuseListed();
      first = false;
    }
    for (const unsigned char* record = block; count > 0; --count, ++number) {
      WholeName name;
      if (!longNames) {
      } else if (!namesAlong) {
        name.later = longNames;
        name.laterRecord = number;
      } else if (longNames->nextRecord(name.flags)) {
        if ((name.flags & kNameCut) || unixWildcards_) {
          if (!longNames->currentName(name.data, name.length)) name = WholeName{};
        } else {
          name.later = longNames;
          name.laterRecord = number;
        }
      }
      examine(record, name, deliverer, limits);
      record += kIndexEntrySize;
    }
  }
}

bool IndexSearch::sortedCandidates(LongNameReader& longNames,
                                   std::vector<uint32_t>& records) const {
  for (const auto& plain : plainByName_)
    if (!longNames.find(plain.first, false, records)) return false;
  for (const Wildcard& wildcard : wildcards_) {
    // Long names start with the pattern's start; 8.3 names matched by their 12-character
    // form start with the form's fixed start, which is the shorter one.
    std::string key = wildcard.start;
    if (!unixWildcards_) {
      if (!longNames.namesPlain()) return false;
      key = wildcard.form.substr(0, std::min(wildcard.prefix, key.size()));
    }
    if (key.empty() || !longNames.find(key, true, records)) return false;
  }
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return true;
}

// Reads only the records that can match, in file order: the run of examine is the scan's.
bool IndexSearch::sortedPass(MainIndexReader& index, IndexDeliverer& deliverer,
                             const CallerLimits& limits, LongNameReader& longNames) {
  std::vector<uint32_t> records;
  if (!sortedCandidates(longNames, records)) return false;
  if (longNames.count() > 0) refuseListed();
  IndexEntry record;
  unsigned char raw[kIndexEntrySize];
  std::string whole;
  for (uint32_t number : records) {
    if (!index.read(number, record)) break;
    encodeIndexEntry(record, raw);
    WholeName name;
    if (longNames.name(number, whole, name.flags)) {
      name.data = whole.data();
      name.length = whole.size();
    }
    examine(raw, name, deliverer, limits);
  }
  return true;
}

void IndexSearch::matchWildcards(const char* name, size_t length, const NameWords& words,
                                 const WholeName& whole) {
  if (whole.cut() || unixWildcards_) {
    const std::string text = whole.data ? whole.text() : std::string(name, length);
    for (const Wildcard& wildcard : wildcards_)
      if (plat::namePatternMatches(entries_[wildcard.entry].name, text))
        candidates_.push_back(wildcard.entry);
    return;
  }
  const bool keeps = formKeepsBytes(words.lo) && formKeepsBytes(words.hi);
  NameWords form;
  if (keeps && plainFormWords(words, length, form)) {
    // A form of 12 characters, compared word by word with every pattern of 12.
    for (const FormMask& mask : formMasks_)
      if ((((form.lo ^ mask.valueLo) & mask.maskLo) | ((form.hi ^ mask.valueHi) & mask.maskHi)) == 0)
        candidates_.push_back(mask.entry);
    return;
  }
  matchFormsByCharacter(name, length, keeps);
}

void IndexSearch::matchFormsByCharacter(const char* name, size_t length, bool keeps) {
  // The fixed start of a pattern rules out most records before the form is built.
  size_t start = 0;
  for (size_t i = 0; i < length; ++i)
    if (name[i] == '\\' || name[i] == ':') start = i + 1;
  char text[kFormLength];
  size_t textLength = 0;
  bool built = false;
  for (const Wildcard& wildcard : wildcards_) {
    size_t i = 0;
    while (i < wildcard.prefix && start + i < length &&
           upperOf(name[start + i]) == wildcard.form[i])
      ++i;
    if (i < wildcard.prefix) continue;
    if (!built) {
      textLength = keeps ? plainTwelveCharForm(name, length, text)
                         : twelveCharForm(name, length, text);
      built = true;
    }
    if (wildcardMatches(wildcard.form.data(), wildcard.form.size(), text, textLength))
      candidates_.push_back(wildcard.entry);
  }
}

namespace {
// Whether a whole name can be that of a main index record: upper-cased, it starts with the
// record's name, and is that name when the record holds it uncut.
bool wholeNameFits(const std::string& folded, const char* name, size_t length, bool cut) {
  if (folded.size() < length || (!cut && folded.size() != length)) return false;
  return folded.compare(0, length, name, length) == 0;
}
}  // namespace

void IndexSearch::examine(const unsigned char* raw, const WholeName& whole,
                          IndexDeliverer& deliverer, const CallerLimits& limits) {
  const char* name = reinterpret_cast<const char*>(raw);  // the name field comes first
  size_t length;
  const NameWords words = recordNameWords(raw, length);
  candidates_.clear();
  // A long name is matched whole, never by the cut name of its record.
  const bool longName = whole.cut();
  if (longName) {
    folded_ = foldedName(whole.text());
    auto plain = plainByName_.find(folded_);
    if (plain != plainByName_.end()) candidates_ = plain->second;
  } else {
    size_t bit = filterBit(words, length);
    if (plainFilter_[bit / 64] & (uint64_t(1) << (bit % 64))) {
      auto plain = plainByName_.find(std::string(name, length));
      if (plain != plainByName_.end()) candidates_ = plain->second;
    }
  }
  size_t plainCount = candidates_.size();
  if (!wildcards_.empty()) {
    matchWildcards(name, length, words, whole);
    // A file on the NOREQUEST list is no match for a wildcard request.
    if (candidates_.size() > plainCount &&
        noRequest_.count(longName ? folded_ : std::string(name, length)))
      candidates_.resize(plainCount);
  }
  if (!candidates_.empty()) answer(raw, whole, plainCount, deliverer, limits);
}

void IndexSearch::answer(const unsigned char* raw, const WholeName& whole, size_t plainCount,
                         IndexDeliverer& deliverer, const CallerLimits& limits) {
  const char* name = reinterpret_cast<const char*>(raw);
  size_t length;
  recordNameWords(raw, length);
  const bool longName = whole.cut();
  if (whole.later) {
    // Matched without the whole name (an uncut one): read it, and examine the record with it.
    WholeName read;
    std::string text;
    if (whole.later->name(whole.laterRecord, text, read.flags)) {
      read.data = text.data();
      read.length = text.size();
    }
    examine(raw, read, deliverer, limits);
    return;
  }
  if (whole.data && !wholeNameFits(longName ? folded_ : foldedName(whole.text()), name, length,
                                   longName)) {
    examine(raw, WholeName{}, deliverer, limits);  // a long-name index of another set
    return;
  }
  const IndexEntry record = decodeIndexEntry(raw);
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
    const std::string password = requestPasswordOf(entry.line);
    DeliveryOutcome outcome =
        whole.data ? deliverer.deliver(record, whole.text(), (whole.flags & kNameAsListed) != 0,
                                       password)
                    : deliverer.deliver(record, password);
    switch (outcome) {
      case DeliveryOutcome::Delivered:
        ++totals_.answeredFiles;
        ++totals_.indexFiles;
        break;
      case DeliveryOutcome::Missing:
        entry.status = RequestStatus::NotFound;
        break;
      case DeliveryOutcome::AlreadySent:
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
