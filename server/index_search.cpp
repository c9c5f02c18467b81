#include "server/index_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/text.h"
#include "platform/code_page.h"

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

bool beyondAscii(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  return false;
}

// The 12-character form of a name folded already.
std::string foldedTwelveCharForm(const std::string& folded) {
  char form[kFormLength];
  return std::string(form, twelveCharForm(folded.data(), folded.size(), form, false));
}

// True when the text after a line's first blank begins a trailing part (`+<time>`,
// `!password`) rather than the rest of a name holding a blank.
bool startsTrailingPart(const std::string& text) {
  size_t blank = text.find(' ');
  if (blank == std::string::npos) return false;
  size_t rest = text.find_first_not_of(' ', blank);
  return rest == std::string::npos || text[rest] == '+' || text[rest] == '!';
}

void cutBeforeBlank(std::string& text) {
  size_t blank = text.find(' ');
  if (blank != std::string::npos) text.resize(blank);
}

}  // namespace

size_t twelveCharForm(const char* fileName, size_t length, char* form, bool upper) {
  size_t start = 0;
  for (size_t i = 0; i < length; ++i)
    if (fileName[i] == '\\' || fileName[i] == ':') start = i + 1;
  size_t built = 0;
  bool extension = false;
  for (size_t i = start; i < length && built < kFormLength; ++i) {
    char c = upper ? upperOf(fileName[i]) : fileName[i];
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
  plainByFold_.clear();
  wildcards_.clear();
  formMasks_.clear();
  noRequestFolded_.clear();
  for (const std::string& name : noRequest_) noRequestFolded_.insert(plat::foldFileName(name));
  for (size_t i = 0; i < entries_.size(); ++i) {
    RequestEntry& entry = entries_[i];
    // A refusal names the request as the caller wrote it (text), never the shorter name
    // searched for; a trailing part that is no name (`+<time>`) is left out of both.
    if (!entry.quoted) {
      cutBeforeBlank(entry.name);
      if (startsTrailingPart(entry.text)) cutBeforeBlank(entry.text);
    }
    const std::string folded = typedNameFold(entry.typed.empty() ? entry.line : entry.typed);
    if (noRequest_.count(entry.name)) refusedByList_.push_back(i);
    else if (isWildcard(entry.name)) {
      Wildcard wildcard{i, twelveCharForm(entry.name),
                        entry.name.substr(0, entry.name.find_first_of("*?")), 0, folded,
                        foldedTwelveCharForm(folded), nullptr, nullptr};
      wildcard.prefix = fixedPrefixLength(wildcard.form);
      if (wildcard.form.size() == kFormLength) {
        FormMask mask{0, 0, 0, 0, i};
        formMask(wildcard.form, mask.maskLo, mask.valueLo, mask.maskHi, mask.valueHi);
        formMasks_.push_back(mask);
      }
      wildcards_.push_back(wildcard);
    }
    else {
      plainByName_[entry.name].push_back(i);
      plainByFold_[folded].push_back(i);
    }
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

void IndexSearch::capUnixPatterns() {
  capped_ = true;
  if (wildcards_.size() > kMaxUnixPatterns) {
    for (size_t k = kMaxUnixPatterns; k < wildcards_.size(); ++k) {
      RequestEntry& entry = entries_[wildcards_[k].entry];
      if (entry.status != RequestStatus::Answered) entry.status = RequestStatus::NotSearched;
      ++leftOut_;
    }
    const size_t lastKept = wildcards_[kMaxUnixPatterns - 1].entry;
    wildcards_.resize(kMaxUnixPatterns);
    formMasks_.erase(std::remove_if(formMasks_.begin(), formMasks_.end(),
                                    [lastKept](const FormMask& m) { return m.entry > lastKept; }),
                     formMasks_.end());
  }
  for (Wildcard& wildcard : wildcards_) {
    wildcard.mainPattern = std::make_shared<plat::NamePattern>(entries_[wildcard.entry].name);
    wildcard.wholePattern = std::make_shared<plat::NamePattern>(wildcard.folded);
  }
}

bool IndexSearch::pass(MainIndexReader& index, IndexDeliverer& deliverer,
                       const CallerLimits& limits, LongNameReader* longNames, bool sorted) {
  if (!capped_ && (unixWildcards_ || (longNames && !longNames->noneCut()))) capUnixPatterns();
  if (longNames && sorted && sortedPass(index, deliverer, limits, *longNames)) return !stopped_;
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
      if (stopped_) return false;
      record += kIndexEntrySize;
    }
  }
  return true;
}

bool IndexSearch::sortedCandidates(LongNameReader& longNames,
                                   std::vector<uint32_t>& records) const {
  // The parts of the table that requests name, as positions: their records are read only
  // once the parts are merged and known to be few.
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  auto add = [&](std::string key, bool prefix) {
    // The table is in upperCaseDe order, which is the order of folded names only as far
    // as they are ASCII: a key beyond that is searched by its ASCII start.
    size_t ascii = 0;
    while (ascii < key.size() && static_cast<unsigned char>(key[ascii]) < 0x80) ++ascii;
    if (ascii < key.size()) {
      key.resize(ascii);
      prefix = true;
    }
    uint32_t first, last;
    if ((prefix && key.empty()) || !longNames.range(key, prefix, first, last)) return false;
    if (first < last) ranges.emplace_back(first, last);
    return true;
  };
  for (const auto& plain : plainByFold_)
    if (!add(plain.first, false)) return false;
  for (const Wildcard& wildcard : wildcards_) {
    // Long names start with the pattern's start; 8.3 names matched by their 12-character
    // form start with the form's fixed start, which is the shorter one.
    std::string key = wildcard.folded.substr(0, wildcard.folded.find_first_of("*?"));
    if (!unixWildcards_) {
      if (!longNames.namesPlain()) return false;
      key = wildcard.form.substr(0, std::min(wildcard.prefix, wildcard.start.size()));
    }
    if (!add(key, true)) return false;
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<uint32_t, uint32_t>> merged;
  uint64_t total = 0;
  for (const auto& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().second) {
      total += std::max(range.second, merged.back().second) - merged.back().second;
      merged.back().second = std::max(range.second, merged.back().second);
    } else {
      merged.push_back(range);
      total += range.second - range.first;
    }
    if (total > kMaxSortedCandidates) return false;
  }
  for (const auto& range : merged)
    if (!longNames.sortedRecords(range.first, range.second, records)) return false;
  std::sort(records.begin(), records.end());
  return true;
}

// Reads only the records that can match, in file order: the run of examine is the scan's.
bool IndexSearch::sortedPass(MainIndexReader& index, IndexDeliverer& deliverer,
                             const CallerLimits& limits, LongNameReader& longNames) {
  std::vector<uint32_t> records;
  if (!sortedCandidates(longNames, records)) return false;
  IndexEntry record;
  unsigned char raw[kIndexEntrySize];
  std::string whole;
  // A record whose whole name does not fit it shows a long-name index of another set: its
  // sorted table does not name the records by their main index names, which the scan does.
  for (uint32_t number : records) {
    if (!index.read(number, record)) break;
    encodeIndexEntry(record, raw);
    WholeName name;
    if (!longNames.name(number, whole, name.flags)) continue;
    name.data = whole.data();
    name.length = whole.size();
    size_t length;
    recordNameWords(raw, length);
    if (!fits(name, reinterpret_cast<const char*>(raw), length)) return false;
  }
  if (longNames.count() > 0) refuseListed();
  for (uint32_t number : records) {
    if (!index.read(number, record)) break;
    encodeIndexEntry(record, raw);
    WholeName name;
    if (longNames.name(number, whole, name.flags)) {
      name.data = whole.data();
      name.length = whole.size();
    }
    examine(raw, name, deliverer, limits);
    if (stopped_) break;
  }
  return true;
}

void IndexSearch::matchUnixStyle(const char* name, size_t length, const WholeName& whole) {
  // Patterns as typed against whole names, both folded; the upper-cased patterns against
  // main index names, which are upper case.
  if (!capped_) capUnixPatterns();
  for (const Wildcard& wildcard : wildcards_) {
    const bool match = whole.data ? wildcard.wholePattern->matches(folded_)
                                  : wildcard.mainPattern->matches(name, length);
    if (match) candidates_.push_back(wildcard.entry);
  }
}

void IndexSearch::matchFoldedForms() {
  const std::string form = foldedTwelveCharForm(folded_);
  for (const Wildcard& wildcard : wildcards_)
    if (wildcardMatches(wildcard.foldedForm, form)) candidates_.push_back(wildcard.entry);
}

void IndexSearch::matchWildcards(const char* name, size_t length, const NameWords& words,
                                 const WholeName& whole, bool byWhole) {
  if (whole.cut() || unixWildcards_) {
    matchUnixStyle(name, length, whole);
    return;
  }
  if (byWhole) {
    matchFoldedForms();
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

IndexSearch::WholeName IndexSearch::resolved(const WholeName& whole, const char* name,
                                             size_t length, std::string& text) {
  if (!whole.later || !beyondAscii(name, length)) return whole;
  WholeName read;
  if (whole.later->name(whole.laterRecord, text, read.flags)) {
    read.data = text.data();
    read.length = text.size();
  }
  return read;
}

// The main index keeps a name upper-cased by upperCaseDe, and of a long name its first 12
// characters (13 for an entry that names its own directory).
bool IndexSearch::fits(const WholeName& whole, const char* name, size_t length) {
  const std::string main = foldedName(whole.text());
  if (!whole.cut()) return main.size() == length && main.compare(0, length, name, length) == 0;
  return (length == kPlainNameLength || length == kDirectoryNameLength) && main.size() > length &&
         main.compare(0, length, name, length) == 0;
}

// The NOREQUEST entries are upper-cased as the configuration is: a whole name is barred by
// its upper case in that form, or by its fold.
bool IndexSearch::barred(const WholeName& whole, const char* name, size_t length) {
  if (!whole.data) return noRequest_.count(std::string(name, length)) > 0;
  return noRequest_.count(foldedName(whole.text())) > 0 || noRequestFolded_.count(folded_) > 0;
}

void IndexSearch::examine(const unsigned char* raw, const WholeName& given,
                          IndexDeliverer& deliverer, const CallerLimits& limits) {
  const char* name = reinterpret_cast<const char*>(raw);  // the name field comes first
  size_t length;
  const NameWords words = recordNameWords(raw, length);
  std::string text;
  WholeName whole = resolved(given, name, length, text);
  // A whole name that does not fit the record is not its name: the record is answered by
  // its main index name alone.
  if (whole.data && !fits(whole, name, length)) whole = WholeName{};
  candidates_.clear();
  // A long name is matched whole, never by the cut name of its record; so is a name beyond
  // ASCII, whose letters the main index's upper case may confuse.
  const bool byWhole = whole.data && (whole.cut() || beyondAscii(name, length));
  if (whole.data) folded_ = plat::foldFileName(whole.text());
  if (byWhole) {
    auto plain = plainByFold_.find(folded_);
    if (plain != plainByFold_.end()) candidates_ = plain->second;
  } else {
    size_t bit = filterBit(words, length);
    if (plainFilter_[bit / 64] & (uint64_t(1) << (bit % 64))) {
      auto plain = plainByName_.find(std::string(name, length));
      if (plain != plainByName_.end()) candidates_ = plain->second;
    }
  }
  size_t plainCount = candidates_.size();
  if (!wildcards_.empty()) matchWildcards(name, length, words, whole, byWhole);
  // A file on the NOREQUEST list is no match for a wildcard request, nor for a plain one
  // that names it in another case.
  const size_t kept = byWhole ? 0 : plainCount;
  if (candidates_.size() > kept && barred(whole, name, length)) {
    candidates_.resize(kept);
    plainCount = std::min(plainCount, kept);
  }
  if (!candidates_.empty()) answer(raw, whole, plainCount, deliverer, limits);
}

void IndexSearch::answer(const unsigned char* raw, const WholeName& whole, size_t plainCount,
                         IndexDeliverer& deliverer, const CallerLimits& limits) {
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
    const RequestStatus before = entry.status;
    entry.status = RequestStatus::Answered;
    const std::string password = requestPasswordOf(entry.line);
    deliverer.onlyNewerThan(entry.newerThan);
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
      case DeliveryOutcome::NotNewer:
        // A wildcard request passes over its older files; it is refused only while nothing
        // newer was sent for it.
        if (before != RequestStatus::Answered) entry.status = RequestStatus::NotNewer;
        break;
      case DeliveryOutcome::PasswordError:
        entry.status = RequestStatus::PassErr;
        return;
      case DeliveryOutcome::NoAccess:
        entry.status = RequestStatus::NoAccess;
        return;
      case DeliveryOutcome::IndexMissing:
        stopped_ = true;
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
