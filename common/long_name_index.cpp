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

struct FoldTable {
  unsigned char upper[256];
  FoldTable() {
    for (int c = 0; c < 256; ++c) upper[c] = upperCharDe(static_cast<unsigned char>(c));
  }
};
const FoldTable kFold;

// Compares a and b upper-cased, over at most limit bytes of each.
int compareFolded(const char* a, size_t aLength, const char* b, size_t bLength) {
  size_t n = std::min(aLength, bLength);
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = kFold.upper[static_cast<unsigned char>(a[i])];
    unsigned char y = kFold.upper[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

}  // namespace

std::string foldedName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(kFold.upper[static_cast<unsigned char>(c)]);
  return folded;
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

void LongNameWriter::add(const std::string& name, bool cut, bool onDisk) {
  std::string kept = name.substr(0, kLongNameLength);
  if (kept.find_first_of(":\\") != std::string::npos) plain_ = false;
  LongNameRecord record{static_cast<uint32_t>(names_.size()), static_cast<uint8_t>(kept.size()),
                        static_cast<uint8_t>((cut ? kNameCut : 0) | (onDisk ? 0 : kNameAsListed)), 0};
  records_.push_back(record);
  names_ += kept;
}

bool LongNameWriter::write(FILE* file) const {
  const uint32_t n = count();
  LongNameHeader header;
  std::memcpy(header.magic, kLongNameMagic, sizeof header.magic);
  header.version = kLongNameVersion;
  header.flags = plain_ ? kNamesPlain : 0;
  header.count = n;
  header.recordsOffset = kLongNameHeaderSize;
  header.sortedOffset = static_cast<uint32_t>(kLongNameHeaderSize + kLongNameRecordSize * n);
  header.namesOffset = header.sortedOffset + static_cast<uint32_t>(kSortedEntrySize * n);
  header.namesLength = static_cast<uint32_t>(names_.size());

  bool ok = true;
  auto put = [&](const void* bytes, size_t size) {
    if (size > 0 && std::fwrite(bytes, 1, size, file) != size) ok = false;
  };
  unsigned char bytes[kLongNameHeaderSize];
  encodeLongNameHeader(header, bytes);
  put(bytes, sizeof bytes);
  std::vector<unsigned char> block;
  block.reserve(kRecordBlock * kLongNameRecordSize);
  for (const LongNameRecord& record : records_) {
    block.resize(block.size() + kLongNameRecordSize);
    encodeLongNameRecord(record, &block[block.size() - kLongNameRecordSize]);
    if (block.size() >= kRecordBlock * kLongNameRecordSize) {
      put(block.data(), block.size());
      block.clear();
    }
  }
  put(block.data(), block.size());
  block.clear();

  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const LongNameRecord& x = records_[a];
    const LongNameRecord& y = records_[b];
    return compareFolded(names_.data() + x.offset, x.length, names_.data() + y.offset, y.length) < 0;
  });
  for (uint32_t record : order) {
    block.resize(block.size() + kSortedEntrySize);
    plat::putLe32(&block[block.size() - kSortedEntrySize], record);
    if (block.size() >= kRecordBlock * kSortedEntrySize) {
      put(block.data(), block.size());
      block.clear();
    }
  }
  put(block.data(), block.size());
  put(names_.data(), names_.size());
  return ok;
}

bool LongNameReader::open(FILE* file, uint64_t mainRecords) {
  file_ = nullptr;
  if (!file) return false;
  unsigned char bytes[kLongNameHeaderSize];
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0 ||
      std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
    return false;
  LongNameHeader h = decodeLongNameHeader(bytes);
  const uint64_t n = h.count;
  if (std::memcmp(h.magic, kLongNameMagic, sizeof h.magic) != 0 || h.version != kLongNameVersion ||
      n != mainRecords || h.recordsOffset != kLongNameHeaderSize ||
      h.sortedOffset != kLongNameHeaderSize + kLongNameRecordSize * n ||
      h.namesOffset != h.sortedOffset + kSortedEntrySize * n ||
      static_cast<uint64_t>(size) != uint64_t(h.namesOffset) + h.namesLength)
    return false;
  header_ = h;
  file_ = file;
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
  uint32_t record;
  std::string text;
  uint8_t flags;
  if (!sortedRecord(position, record) || !name(record, text, flags)) return false;
  size_t length = prefix ? std::min(text.size(), key.size()) : text.size();
  result = compareFolded(text.data(), length, key.data(), key.size());
  return true;
}

bool LongNameReader::find(const std::string& key, bool prefix, std::vector<uint32_t>& out) {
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
  uint32_t first, last;
  if (!bound(false, first) || !bound(true, last)) return false;
  if (first >= last) return true;
  std::vector<unsigned char> bytes(size_t(last - first) * kSortedEntrySize);
  if (!readAt(header_.sortedOffset + uint64_t(kSortedEntrySize) * first, bytes.data(), bytes.size()))
    return false;
  for (size_t i = 0; i < bytes.size(); i += kSortedEntrySize) {
    uint32_t record = plat::getLe32(&bytes[i]);
    if (record >= header_.count) return false;
    out.push_back(record);
  }
  return true;
}

void LongNameReader::rewind() {
  nextRecord_ = 0;
  blockFirst_ = blockCount_ = 0;
  nameBlockStart_ = 0;
  nameBlockFilled_ = 0;
}

bool LongNameReader::next(std::string& name, uint8_t& flags) {
  const char* data;
  size_t length;
  if (!next(data, length, flags)) return false;
  name.assign(data, length);
  return true;
}

bool LongNameReader::next(const char*& name, size_t& length, uint8_t& flags) {
  uint8_t recordFlags;
  if (!nextRecord(recordFlags) || !currentName(name, length)) return false;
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
