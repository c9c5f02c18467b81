#include "common/long_name_index.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "platform/byte_order.h"
#include "platform/files.h"

namespace ks {

namespace {

constexpr size_t kRecordBlock = 4096;            // name records read at once
constexpr size_t kNameBlock = 64 * 1024;         // name bytes read at once

// A sorted run is at most this many names or name bytes; its merge reads it in blocks.
constexpr size_t kChunkNames = 64 * 1024;
constexpr size_t kChunkBytes = 2 * 1024 * 1024;
constexpr size_t kRunBlock = 16 * 1024;
constexpr size_t kRunEntryHead = 5;  // record number, 4 bytes; name length, 1 byte
constexpr size_t kKeptSearchNames = 4096;  // names of sorted positions kept by a reader

// Compares a and b upper-cased, over at most limit bytes of each.
int compareFolded(const char* a, size_t aLength, const char* b, size_t bLength) {
  size_t n = std::min(aLength, bLength);
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = upperCharDe(static_cast<unsigned char>(a[i]));
    unsigned char y = upperCharDe(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

}  // namespace

std::string foldedName(const std::string& name) {
  std::string folded = name;
  return upperCaseDe(folded);
}

void encodeLongNameHeader(const LongNameHeader& h, unsigned char* out) {
  std::memcpy(out, h.magic, sizeof h.magic);
  plat::putLe16(out + 8, h.version);
  plat::putLe16(out + 10, h.flags);
  plat::putLe32(out + 12, h.count);
  plat::putLe32(out + 16, h.recordsOffset);
  plat::putLe32(out + 20, h.sortedOffset);
  plat::putLe32(out + 24, h.namesOffset);
  plat::putLe32(out + 28, h.namesLength);
  plat::putLe64(out + 32, h.mainSize);
  plat::putLe64(out + 40, static_cast<uint64_t>(h.mainModifiedNs));
}

LongNameHeader decodeLongNameHeader(const unsigned char* in) {
  LongNameHeader h;
  std::memcpy(h.magic, in, sizeof h.magic);
  h.version = plat::getLe16(in + 8);
  h.flags = plat::getLe16(in + 10);
  h.count = plat::getLe32(in + 12);
  h.recordsOffset = plat::getLe32(in + 16);
  h.sortedOffset = plat::getLe32(in + 20);
  h.namesOffset = plat::getLe32(in + 24);
  h.namesLength = plat::getLe32(in + 28);
  h.mainSize = plat::getLe64(in + 32);
  h.mainModifiedNs = static_cast<int64_t>(plat::getLe64(in + 40));
  return h;
}

void encodeLongNameRecord(const LongNameRecord& r, unsigned char* out) {
  plat::putLe32(out, r.offset);
  out[4] = r.length;
  out[5] = r.flags;
  plat::putLe16(out + 6, r.reserved);
}

LongNameRecord decodeLongNameRecord(const unsigned char* in) {
  LongNameRecord r;
  r.offset = plat::getLe32(in);
  r.length = in[4];
  r.flags = in[5];
  r.reserved = plat::getLe16(in + 6);
  return r;
}

namespace {

// Names already upper-cased, then record numbers: the order of the sorted table.
bool foldedBefore(const char* a, size_t aLength, uint32_t aRecord, const char* b, size_t bLength,
                  uint32_t bRecord) {
  int order = std::memcmp(a, b, std::min(aLength, bLength));
  if (order != 0) return order < 0;
  if (aLength != bLength) return aLength < bLength;
  return aRecord < bRecord;
}

// Record numbers written four bytes each, a block at a time.
class SortedTableOut {
 public:
  explicit SortedTableOut(FILE* file) : file_(file) { block_.reserve(kRecordBlock * kSortedEntrySize); }
  bool put(uint32_t record) {
    block_.resize(block_.size() + kSortedEntrySize);
    plat::putLe32(&block_[block_.size() - kSortedEntrySize], record);
    return block_.size() < block_.capacity() || flush();
  }
  bool flush() {
    bool ok = block_.empty() || std::fwrite(block_.data(), 1, block_.size(), file_) == block_.size();
    block_.clear();
    return ok;
  }

 private:
  FILE* file_;
  std::vector<unsigned char> block_;
};

// One sorted run of the temporary file, read a block at a time during the merge.
class RunReader {
 public:
  RunReader(const plat::SpillFile& runs, uint64_t start, uint64_t end)
      : runs_(runs), position_(start), end_(end), block_(kRunBlock) {}

  // Steps to the run's next name; false at its end or on a read failure (failed()).
  bool advance() {
    if (!fill(kRunEntryHead, false)) return false;
    record = plat::getLe32(reinterpret_cast<const unsigned char*>(&block_[at_]));
    length = static_cast<unsigned char>(block_[at_ + 4]);
    at_ += kRunEntryHead;
    if (!fill(length, true)) return false;
    name = &block_[at_];
    at_ += length;
    return true;
  }
  bool failed() const { return failed_; }

  uint32_t record = 0;
  size_t length = 0;
  const char* name = nullptr;

 private:
  // Makes size bytes from at_ on available in the block. Missing bytes inside an entry
  // mean a damaged run.
  bool fill(size_t size, bool insideEntry) {
    if (filled_ - at_ >= size) return true;
    size_t kept = filled_ - at_;
    std::memmove(block_.data(), block_.data() + at_, kept);
    at_ = 0;
    filled_ = kept;
    size_t more = static_cast<size_t>(std::min<uint64_t>(block_.size() - kept, end_ - position_));
    if (more > 0 && !runs_.readAt(position_, block_.data() + kept, more)) {
      failed_ = true;
      return false;
    }
    position_ += more;
    filled_ += more;
    if (filled_ >= size) return true;
    failed_ = insideEntry || filled_ > 0;
    return false;
  }

  const plat::SpillFile& runs_;
  uint64_t position_, end_;
  std::vector<char> block_;
  size_t at_ = 0, filled_ = 0;
  bool failed_ = false;
};

}  // namespace

LongNameWriter::LongNameWriter() { chunk_.reserve(kChunkNames); }

LongNameWriter::~LongNameWriter() = default;

void LongNameWriter::add(const std::string& name, bool cut, bool onDisk) {
  if (failed_) {
    ++count_;  // the file is not written; nothing more is collected
    return;
  }
  const size_t length = std::min(name.size(), kLongNameLength);
  if (plain_ && name.find_first_of(":\\") < length) plain_ = false;
  if (cut) noneCut_ = false;
  unsigned char bytes[kLongNameRecordSize];
  encodeLongNameRecord({static_cast<uint32_t>(names_.size()), static_cast<uint8_t>(length),
                        static_cast<uint8_t>((cut ? kNameCut : 0) | (onDisk ? 0 : kNameAsListed)),
                        0},
                       bytes);
  if (!records_.append(bytes, sizeof bytes) || !names_.append(name.data(), length)) failed_ = true;

  Key key{0, static_cast<uint32_t>(chunkNames_.size()), count_++, static_cast<uint8_t>(length)};
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = upperCharDe(static_cast<unsigned char>(name[i]));
    chunkNames_ += static_cast<char>(c);
    if (i < 8) key.prefix |= uint64_t{c} << (56 - 8 * i);
  }
  chunk_.push_back(key);
  if (chunk_.size() >= kChunkNames || chunkNames_.size() >= kChunkBytes) {
    if (!spillChunk()) failed_ = true;
  }
}

void LongNameWriter::sortChunk() {
  const char* names = chunkNames_.data();
  std::sort(chunk_.begin(), chunk_.end(), [names](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return foldedBefore(names + a.offset, a.length, a.record, names + b.offset, b.length, b.record);
  });
}

// Sorts the chunk and appends it to the runs as record number, length, upper-cased name.
bool LongNameWriter::spillChunk() {
  sortChunk();
  runStarts_.push_back(runs_.size());
  for (const Key& key : chunk_) {
    unsigned char head[kRunEntryHead];
    plat::putLe32(head, key.record);
    head[4] = key.length;
    if (!runs_.append(head, sizeof head) ||
        !runs_.append(chunkNames_.data() + key.offset, key.length))
      return false;
  }
  chunk_.clear();
  chunkNames_.clear();
  return true;
}

bool LongNameWriter::write(FILE* file, const MainIndexStamp& main) {
  LongNameHeader header;
  std::memcpy(header.magic, kLongNameMagic, sizeof header.magic);
  header.version = kLongNameVersion;
  header.flags = static_cast<uint16_t>((plain_ ? kNamesPlain : 0) | (noneCut_ ? kNoneCut : 0));
  header.count = count_;
  header.recordsOffset = kLongNameHeaderSize;
  header.sortedOffset = static_cast<uint32_t>(kLongNameHeaderSize + kLongNameRecordSize * count_);
  header.namesOffset = header.sortedOffset + static_cast<uint32_t>(kSortedEntrySize * count_);
  header.namesLength = static_cast<uint32_t>(names_.size());
  header.mainSize = main.size;
  header.mainModifiedNs = main.modifiedNs;
  unsigned char bytes[kLongNameHeaderSize];
  encodeLongNameHeader(header, bytes);
  return !failed_ && std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes &&
         records_.copyTo(file) && writeSorted(file) && names_.copyTo(file);
}

bool LongNameWriter::writeSorted(FILE* file) {
  if (!runStarts_.empty()) {
    if (!chunk_.empty() && !spillChunk()) return false;
    return mergeRuns(file);
  }
  sortChunk();
  SortedTableOut out(file);
  for (const Key& key : chunk_)
    if (!out.put(key.record)) return false;
  return out.flush();
}

// Merges the sorted runs: the run whose name comes first gives the next record number.
bool LongNameWriter::mergeRuns(FILE* file) {
  std::vector<RunReader> readers;
  readers.reserve(runStarts_.size());
  for (size_t i = 0; i < runStarts_.size(); ++i)
    readers.emplace_back(runs_, runStarts_[i],
                         i + 1 < runStarts_.size() ? runStarts_[i + 1] : runs_.size());
  auto after = [](const RunReader* a, const RunReader* b) {
    return foldedBefore(b->name, b->length, b->record, a->name, a->length, a->record);
  };
  std::vector<RunReader*> heap;
  for (RunReader& reader : readers) {
    if (reader.advance()) heap.push_back(&reader);
    else if (reader.failed()) return false;
  }
  std::make_heap(heap.begin(), heap.end(), after);
  SortedTableOut out(file);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    RunReader* first = heap.back();
    if (!out.put(first->record)) return false;
    if (first->advance()) {
      std::push_heap(heap.begin(), heap.end(), after);
    } else {
      if (first->failed()) return false;
      heap.pop_back();
    }
  }
  return out.flush();
}

namespace {

// The header bytes up to the end of the version field: enough to tell an older version.
constexpr size_t kVersionEnd = 10;

// Reads and checks the header of file; header holds it when the state is Fits.
LongNameState readHeader(FILE* file, uint64_t mainRecords, const MainIndexStamp& main,
                         LongNameHeader& header) {
  if (!file) return LongNameState::Missing;
  unsigned char bytes[kLongNameHeaderSize] = {};
  if (std::fseek(file, 0, SEEK_END) != 0) return LongNameState::OtherMainIndex;
  long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return LongNameState::OtherMainIndex;
  size_t got = std::fread(bytes, 1, sizeof bytes, file);
  LongNameHeader h = decodeLongNameHeader(bytes);
  if (got < kVersionEnd || std::memcmp(h.magic, kLongNameMagic, sizeof h.magic) != 0)
    return LongNameState::OtherMainIndex;
  if (h.version < kLongNameVersion) return LongNameState::OlderVersion;
  const uint64_t n = h.count;
  if (got != sizeof bytes || h.version != kLongNameVersion || n != mainRecords ||
      h.mainSize != main.size || h.mainModifiedNs != main.modifiedNs ||
      h.recordsOffset != kLongNameHeaderSize ||
      h.sortedOffset != kLongNameHeaderSize + kLongNameRecordSize * n ||
      h.namesOffset != h.sortedOffset + kSortedEntrySize * n ||
      static_cast<uint64_t>(size) != uint64_t(h.namesOffset) + h.namesLength)
    return LongNameState::OtherMainIndex;
  header = h;
  return LongNameState::Fits;
}

}  // namespace

LongNameState longNameState(FILE* file, uint64_t mainRecords, const MainIndexStamp& main) {
  LongNameHeader header;
  return readHeader(file, mainRecords, main, header);
}

bool LongNameReader::open(FILE* file, uint64_t mainRecords, const MainIndexStamp& main) {
  file_ = nullptr;
  if (readHeader(file, mainRecords, main, header_) != LongNameState::Fits) return false;
  file_ = file;
  foldedAt_.clear();
  rewind();
  return true;
}

bool LongNameReader::readAt(uint64_t offset, void* bytes, size_t size) {
  return plat::readAt(file_, offset, bytes, size);
}

bool LongNameReader::name(uint32_t record, std::string& name, uint8_t& flags) {
  if (!file_ || record >= header_.count) return false;
  unsigned char bytes[kLongNameRecordSize];
  if (!readAt(header_.recordsOffset + uint64_t(kLongNameRecordSize) * record, bytes, sizeof bytes))
    return false;
  LongNameRecord r = decodeLongNameRecord(bytes);
  if (r.length == 0 || uint64_t(r.offset) + r.length > header_.namesLength) return false;
  name.resize(r.length);
  flags = r.flags;
  return readAt(header_.namesOffset + uint64_t(r.offset), &name[0], r.length);
}

bool LongNameReader::sortedRecord(uint32_t position, uint32_t& record) {
  unsigned char bytes[kSortedEntrySize];
  if (!readAt(header_.sortedOffset + uint64_t(kSortedEntrySize) * position, bytes, sizeof bytes))
    return false;
  record = plat::getLe32(bytes);
  return true;
}

bool LongNameReader::compareAt(uint32_t position, const std::string& key, bool prefix,
                               int& result) {
  // The first steps of every search visit the same positions: their names are kept.
  auto known = foldedAt_.find(position);
  if (known == foldedAt_.end()) {
    uint32_t record;
    std::string name;
    uint8_t flags;
    if (!sortedRecord(position, record) || !this->name(record, name, flags)) return false;
    if (foldedAt_.size() >= kKeptSearchNames) foldedAt_.clear();
    known = foldedAt_.emplace(position, foldedName(name)).first;
  }
  const std::string& text = known->second;
  size_t length = prefix ? std::min(text.size(), key.size()) : text.size();
  result = compareFolded(text.data(), length, key.data(), key.size());
  return true;
}

bool LongNameReader::range(const std::string& key, bool prefix, uint32_t& first,
                           uint32_t& last) {
  if (!file_) return false;
  // First position whose name is not below key, then the first one above it.
  auto bound = [&](bool above, uint32_t& at) {
    uint32_t low = 0, high = header_.count;
    while (low < high) {
      uint32_t middle = low + (high - low) / 2;
      int c;
      if (!compareAt(middle, key, prefix, c)) return false;
      if (c < 0 || (above && c == 0)) low = middle + 1;
      else high = middle;
    }
    at = low;
    return true;
  };
  return bound(false, first) && bound(true, last);
}

bool LongNameReader::sortedRecords(uint32_t first, uint32_t last, std::vector<uint32_t>& out) {
  // Read a block at a time: a range may be the whole table.
  unsigned char bytes[kRecordBlock * kSortedEntrySize];
  for (uint32_t at = first; at < last;) {
    const uint32_t count = std::min<uint32_t>(last - at, kRecordBlock);
    if (!readAt(header_.sortedOffset + uint64_t(kSortedEntrySize) * at, bytes,
                count * kSortedEntrySize))
      return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t record = plat::getLe32(&bytes[i * kSortedEntrySize]);
      if (record >= header_.count) return false;
      out.push_back(record);
    }
    at += count;
  }
  return true;
}

bool LongNameReader::find(const std::string& key, bool prefix, std::vector<uint32_t>& out) {
  uint32_t first, last;
  return range(key, prefix, first, last) && sortedRecords(first, last, out);
}

void LongNameReader::rewind() {
  nextRecord_ = 0;
  blockFirst_ = blockCount_ = 0;
  nameBlockStart_ = 0;
  nameBlockFilled_ = 0;
}

bool LongNameReader::next(std::string& name, uint8_t& flags) {
  uint8_t recordFlags;
  const char* data;
  size_t length;
  if (!nextRecord(recordFlags) || !currentName(data, length)) return false;
  name.assign(data, length);
  flags = recordFlags;
  return true;
}

bool LongNameReader::nextRecord(uint8_t& flags) {
  if (!file_ || nextRecord_ >= header_.count) return false;
  if (nextRecord_ >= blockFirst_ + blockCount_ || nextRecord_ < blockFirst_) {
    blockFirst_ = nextRecord_;
    blockCount_ = static_cast<uint32_t>(
        std::min<uint64_t>(kRecordBlock, header_.count - uint64_t(nextRecord_)));
    recordBlock_.resize(size_t(blockCount_) * kLongNameRecordSize);
    if (!readAt(header_.recordsOffset + uint64_t(kLongNameRecordSize) * blockFirst_,
                recordBlock_.data(), recordBlock_.size())) {
      blockCount_ = 0;
      return false;
    }
  }
  current_ =
      decodeLongNameRecord(&recordBlock_[size_t(nextRecord_ - blockFirst_) * kLongNameRecordSize]);
  ++nextRecord_;
  if (current_.length == 0 || uint64_t(current_.offset) + current_.length > header_.namesLength)
    return false;
  flags = current_.flags;
  return true;
}

bool LongNameReader::currentName(const char*& name, size_t& length) {
  const LongNameRecord& r = current_;
  if (r.offset < nameBlockStart_ || r.offset + r.length > nameBlockStart_ + nameBlockFilled_) {
    nameBlockStart_ = r.offset;
    nameBlockFilled_ = static_cast<size_t>(
        std::min<uint64_t>(kNameBlock, uint64_t(header_.namesLength) - r.offset));
    nameBlock_.resize(nameBlockFilled_);
    if (!readAt(header_.namesOffset + uint64_t(r.offset), nameBlock_.data(), nameBlockFilled_)) {
      nameBlockFilled_ = 0;
      return false;
    }
  }
  name = reinterpret_cast<const char*>(&nameBlock_[r.offset - nameBlockStart_]);
  length = r.length;
  return true;
}

}  // namespace ks
