#include "common/index_files.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "common/text.h"
#include "platform/byte_order.h"

namespace ks {

std::string fieldText(const char* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n] != '\0') ++n;
  return std::string(field, n);
}

namespace {

// Calls part with each component of a path (between the separators and the ends) until it
// returns true; returns whether one did.
template <typename Part>
bool anyPart(const std::string& path, const char* separators, Part part) {
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !std::strchr(separators, path[i])) continue;
    if (part(path.substr(start, i - start))) return true;
    start = i + 1;
  }
  return false;
}

bool hasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

bool climbsOut(const std::string& name) {
  return anyPart(name, "\\/:", [](const std::string& part) { return part == ".."; });
}

bool climbsBack(const std::string& directory) {
  bool named = false;
  return anyPart(hasDrive(directory) ? directory.substr(2) : directory, "\\/",
                 [&named](const std::string& part) {
                   if (part == "..") return named;
                   if (!part.empty() && part != ".") named = true;
                   return false;
                 });
}

bool isSingleName(const std::string& name) { return name.find_first_of("\\/") == std::string::npos; }

void setField(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), text.size() < width ? text.size() : width - 1);
}

void encodeIndexEntry(const IndexEntry& entry, unsigned char* out) {
  std::memcpy(out, entry.name, kNameField);
  plat::putLe32(out + 16, static_cast<uint32_t>(entry.pathNumber));
  plat::putLe32(out + 20, static_cast<uint32_t>(entry.entryNumber));
  plat::putLe16(out + 24, static_cast<uint16_t>(entry.cdFlag));
  plat::putLe16(out + 26, static_cast<uint16_t>(entry.reserved1));
  plat::putLe32(out + 28, static_cast<uint32_t>(entry.descOffset));
  plat::putLe16(out + 32, static_cast<uint16_t>(entry.descLength));
  plat::putLe16(out + 34, static_cast<uint16_t>(entry.reserved2));
}

IndexEntry decodeIndexEntry(const unsigned char* in) {
  IndexEntry entry;
  std::memcpy(entry.name, in, kNameField);
  entry.pathNumber = static_cast<int32_t>(plat::getLe32(in + 16));
  entry.entryNumber = static_cast<int32_t>(plat::getLe32(in + 20));
  entry.cdFlag = static_cast<int16_t>(plat::getLe16(in + 24));
  entry.reserved1 = static_cast<int16_t>(plat::getLe16(in + 26));
  entry.descOffset = static_cast<int32_t>(plat::getLe32(in + 28));
  entry.descLength = static_cast<int16_t>(plat::getLe16(in + 32));
  entry.reserved2 = static_cast<int16_t>(plat::getLe16(in + 34));
  return entry;
}

void encodePathEntry(const PathEntry& entry, unsigned char* out) {
  std::memcpy(out, entry.path, kPathField);
  std::memcpy(out + kPathField, entry.password, kPasswordField);
  plat::putLe32(out + 120, static_cast<uint32_t>(entry.accessLevel));
}

PathEntry decodePathEntry(const unsigned char* in) {
  PathEntry entry;
  std::memcpy(entry.path, in, kPathField);
  std::memcpy(entry.password, in + kPathField, kPasswordField);
  entry.accessLevel = static_cast<int32_t>(plat::getLe32(in + 120));
  return entry;
}

bool readIndexEntry(FILE* mainIndex, IndexEntry& entry) {
  unsigned char bytes[kIndexEntrySize];
  if (!mainIndex || std::fread(bytes, 1, sizeof bytes, mainIndex) != sizeof bytes) return false;
  entry = decodeIndexEntry(bytes);
  return true;
}

bool readPathEntry(FILE* pathIndex, int32_t number, PathEntry& entry) {
  unsigned char bytes[kPathEntrySize];
  if (!pathIndex || number < 1) return false;
  if (std::fseek(pathIndex, static_cast<long>(number - 1) * static_cast<long>(kPathEntrySize),
                 SEEK_SET) != 0)
    return false;
  if (std::fread(bytes, 1, sizeof bytes, pathIndex) != sizeof bytes) return false;
  entry = decodePathEntry(bytes);
  return true;
}

std::string readDescription(FILE* descIndex, const IndexEntry& entry) {
  if (!descIndex || entry.descLength <= 0 || entry.descOffset < 0) return std::string();
  size_t length = static_cast<size_t>(entry.descLength);
  std::string text(length < kMaxDescReadLength ? length : kMaxDescReadLength, '\0');
  if (std::fseek(descIndex, entry.descOffset, SEEK_SET) != 0 ||
      std::fread(&text[0], 1, text.size(), descIndex) != text.size())
    return std::string();
  return replaceControlBytes(text);
}

int32_t IndexWriter::addPathEntry(const std::string& directory, const std::string& password,
                                  int accessLevel) {
  PathEntry entry;
  setField(entry.path, kPathField, directory);
  setField(entry.password, kPasswordField, password);
  entry.accessLevel = accessLevel;
  unsigned char bytes[kPathEntrySize];
  encodePathEntry(entry, bytes);
  write(path_, bytes, sizeof bytes);
  ++pathCount_;
  if (listener_) listener_->pathAdded(pathCount_, directory);
  return pathCount_;
}

void IndexWriter::addFileEntry(const std::string& name, int32_t pathNumber,
                               const std::string& description) {
  size_t length = description.size() < kMaxDescLength ? description.size() : kMaxDescLength;
  const uint32_t limit = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
  if (length > limit - descTotal_) length = 0;
  IndexEntry entry;
  setField(entry.name, kNameField, name);
  entry.pathNumber = pathNumber;
  entry.entryNumber = ++entryCount_;
  ++counts_.files;
  entry.cdFlag = cd_ ? 1 : 0;
  entry.reserved1 = 0;
  entry.descOffset = static_cast<int32_t>(descTotal_);
  entry.descLength = static_cast<int16_t>(length);
  entry.reserved2 = 0;
  unsigned char bytes[kIndexEntrySize];
  encodeIndexEntry(entry, bytes);
  write(main_, bytes, sizeof bytes);
  if (length > 0) write(desc_, description.data(), length);
  descTotal_ += static_cast<uint32_t>(length);
}

void IndexWriter::addFileEntry(const std::string& name, const std::string& wholeName,
                               int32_t pathNumber, const std::string& description,
                               bool onDisk) {
  addFileEntry(name, pathNumber, description);
  bool cut = wholeName.size() > name.size();
  if (cut) ++counts_.longNames;
  if (!onDisk) ++counts_.notOnDisk;
  if (longNames_) longNames_->add(wholeName, cut, onDisk);
  if (listener_) listener_->fileAdded(pathNumber, wholeName, description, onDisk);
}

IndexCounts operator-(const IndexCounts& after, const IndexCounts& before) {
  IndexCounts difference;
  difference.files = after.files - before.files;
  difference.longNames = after.longNames - before.longNames;
  difference.notOnDisk = after.notOnDisk - before.notOnDisk;
  return difference;
}

void IndexWriter::write(FILE* file, const void* bytes, size_t size) {
  if (std::fwrite(bytes, 1, size, file) != size) failed_ = true;
}

std::string derivedLongIndexName(const plat::FileTable& files, const std::string& mainIndexText) {
  std::optional<std::string> mainIndex = files.native(mainIndexText);
  return mainIndex ? *mainIndex + ".lng" : std::string();
}

std::string longIndexName(const plat::FileTable& files, const std::string& mainIndexText,
                          const std::string& configured) {
  return configured.empty() ? derivedLongIndexName(files, mainIndexText) : configured;
}

MainIndexStamp mainIndexStamp(const plat::FileInfo& mainIndex) {
  return {static_cast<uint64_t>(mainIndex.size), mainIndex.modifiedNs};
}

FILE* openLongNames(plat::FileTable& files, const std::string& longIndexText, FILE* mainIndex,
                    LongNameReader& reader) {
  plat::FileInfo info;
  if (longIndexText.empty() || !plat::regularOpenFile(mainIndex, info)) return nullptr;
  FILE* file = files.open(longIndexText, "rb");
  if (file && !reader.open(file, uint64_t(info.size) / kIndexEntrySize, mainIndexStamp(info)))
    files.close(file);
  return file;
}

LongNameState longNameIndexState(const plat::FileTable& files, const std::string& mainIndexText,
                                 const std::string& configured) {
  std::optional<std::string> mainIndex = files.native(mainIndexText);
  plat::FileInfo info;
  if (!mainIndex || !plat::readableNative(*mainIndex, info)) return LongNameState::Missing;
  std::optional<std::string> longIndex = files.native(longIndexName(files, mainIndexText, configured));
  FILE* file = longIndex ? plat::openNative(*longIndex, "rb") : nullptr;
  LongNameState state =
      longNameState(file, uint64_t(info.size) / kIndexEntrySize, mainIndexStamp(info));
  if (file) std::fclose(file);
  return state;
}

IndexSetLock::IndexSetLock(plat::FileTable& files, const std::string& mainIndexText,
                           plat::Lock kind) {
  std::optional<std::string> mainIndex = files.native(mainIndexText);
  if (mainIndex) lock_.acquire(*mainIndex + ".lock", kind);
}

IndexSetLock::~IndexSetLock() = default;

bool IndexSetLock::held() const { return lock_.held(); }

}  // namespace ks
