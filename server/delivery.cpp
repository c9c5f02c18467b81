#include "server/delivery.h"

#include <algorithm>

#include "common/dates.h"
#include "common/text.h"
#include "platform/process.h"
#include "platform/translation.h"
#include "server/file_checks.h"
#include "server/new_file.h"
#include "server/report_lines.h"

namespace ks {

namespace {
constexpr size_t kFirstBlockRecords = 64, kLastBlockRecords = 8192;
}  // namespace

size_t FileMainIndex::nextBlock(const unsigned char*& records) {
  if (filled_ - at_ < kIndexEntrySize) {
    size_t rest = filled_ - at_;
    if (buffer_.size() < kLastBlockRecords * kIndexEntrySize) {
      buffer_.resize(buffer_.empty() ? kFirstBlockRecords * kIndexEntrySize
                                     : std::min(buffer_.size() * 2,
                                                kLastBlockRecords * kIndexEntrySize));
    }
    std::copy(buffer_.begin() + static_cast<long>(at_), buffer_.begin() + static_cast<long>(filled_),
              buffer_.begin());
    filled_ = rest + std::fread(buffer_.data() + rest, 1, buffer_.size() - rest, file_);
    at_ = 0;
  }
  size_t count = (filled_ - at_) / kIndexEntrySize;
  records = buffer_.data() + at_;
  at_ += count * kIndexEntrySize;
  return count;
}

const unsigned char* FileMainIndex::nextRaw() {
  if (filled_ - at_ < kIndexEntrySize) {
    const unsigned char* records;
    if (nextBlock(records) == 0) return nullptr;
    at_ = static_cast<size_t>(records - buffer_.data());
  }
  const unsigned char* record = buffer_.data() + at_;
  at_ += kIndexEntrySize;
  return record;
}

bool FileMainIndex::next(IndexEntry& entry) {
  const unsigned char* record = nextRaw();
  if (!record) return false;
  entry = decodeIndexEntry(record);
  return true;
}

bool FileMainIndex::read(uint32_t record, IndexEntry& entry) {
  unsigned char bytes[kIndexEntrySize];
  if (!plat::readAt(file_, uint64_t(record) * kIndexEntrySize, bytes, sizeof bytes)) return false;
  entry = decodeIndexEntry(bytes);
  return true;
}

DeliveryOutcome AreaDelivery::missing(const std::string& shown, const std::string& why) {
  reportMissingFile(out_.io.console, out_.io.log, shown, why);
  return DeliveryOutcome::Missing;
}

bool AreaDelivery::throughTempDir(const IndexEntry& entry, const std::string& absolute) const {
  if (cfg_.tempDir.empty()) return false;
  return entry.cdFlag == 1 ||
         (cfg_.mailerKind == kMailerBinkd && absolute.find(' ') != std::string::npos);
}

std::optional<std::string> AreaDelivery::responsePath(const IndexEntry& entry,
                                                      const std::string& name,
                                                      const std::string& native,
                                                      const std::string& absolute) {
  if (!throughTempDir(entry, absolute)) return absolute;
  // A CD file is copied off the disc; a hard-disk file is linked, or copied where the file
  // system allows no link.
  auto place = entry.cdFlag == 1 ? plat::copyIntoPlace : plat::linkIntoPlace;
  plat::FileTable& files = out_.io.files;
  std::string directory = files.absolute(cfg_.tempDir);
  std::string target = directory + "/" + name;
  plat::PlaceResult placed = place(native, target);
  if (placed == plat::PlaceResult::Exists) {
    // Another call of the same task still sends a copy of this name: this call's copy
    // goes into a directory of its own, under the same name.
    for (int attempt = 0; attempt < kNewFileAttempts && placed == plat::PlaceResult::Exists;
         ++attempt) {
      std::string own = directory + "/" + names_.candidateName(attempt);
      if (!files.makeDirectory(own)) continue;
      target = own + "/" + name;
      placed = place(native, target);
      if (placed != plat::PlaceResult::Placed) files.removeDirectory(own);
    }
  }
  if (placed != plat::PlaceResult::Placed) return std::nullopt;
  return target;
}

const std::optional<std::string>& AreaDelivery::nativeDirectory(int32_t pathNumber,
                                                               const std::string& directory) {
  auto known = directories_.find(pathNumber);
  if (known == directories_.end())
    known = directories_.emplace(pathNumber, out_.io.files.native(directory)).first;
  return known->second;
}

std::optional<std::string> AreaDelivery::directPath(int32_t pathNumber,
                                                    const std::string& directory,
                                                    const std::string& name) {
  const std::optional<std::string>& native = nativeDirectory(pathNumber, directory);
  if (!native) return std::nullopt;
  return plat::nativeJoin(*native, name);
}

namespace {

// binkd reads a response line only up to white space: a file goes out to it from TEMPDIR
// under its name with "_" for each blank.
std::string binkdName(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

// The name of a delivered file in the report; one sent under another name names both.
std::string reportedName(const std::string& name, const std::string& sent) {
  if (sent == name) return name;
  return name + formatText(plat::tr(" (gesendet als %s)"), sent.c_str());
}

// Whether the native path names an entry of the native directory itself.
bool standsIn(const std::string& path, const std::optional<std::string>& directory) {
  if (!directory) return false;
  std::string base = *directory;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string expected = plat::nativeJoin(base, std::string());
  size_t slash = path.rfind('/');
  return slash != std::string::npos && path.compare(0, slash + 1, expected) == 0 &&
         slash + 1 == expected.size();
}

}  // namespace

DeliveryOutcome AreaDelivery::deliver(const IndexEntry& entry, const std::string& requestPassword) {
  return deliverNamed(entry, fieldText(entry.name, kNameField), false, requestPassword);
}

DeliveryOutcome AreaDelivery::deliver(const IndexEntry& entry, const std::string& wholeName,
                                      bool lookup, const std::string& requestPassword) {
  return deliverNamed(entry, wholeName, !lookup, requestPassword);
}

DeliveryOutcome AreaDelivery::deliverNamed(const IndexEntry& entry, const std::string& name,
                                           bool direct, const std::string& requestPassword) {
  plat::FileTable& files = out_.io.files;
  std::string shownName = name;
  out_.io.console.print("\nFile     %s", replaceControlBytes(shownName).c_str());
  if (set_.missing) return DeliveryOutcome::IndexMissing;
  PathEntry area{};
  bool haveArea = readPathEntry(set_.path, entry.pathNumber, area);
  if (haveArea && area.accessLevel > callerClass_) return DeliveryOutcome::NoAccess;
  std::string areaPassword = fieldText(area.password, kPasswordField);
  trimBoth(areaPassword);
  if (haveArea && !passwordAccepted(areaPassword, requestPassword))
    return DeliveryOutcome::PasswordError;
  std::string description = readDescription(set_.desc, entry);
  std::string directory = fieldText(area.path, kPathField);
  std::string fullPath = directory + name;
  if (!haveArea) return missing(files.shown(fullPath), std::string());
  // A record names one file in its directory: no ".." in the name or back out of the
  // directory, no separator in the name, and resolved, the file stands in that directory.
  const char* leaves = plat::tr("(Name fuehrt aus dem Verzeichnis)");
  if (climbsOut(name) || !isSingleName(name) || climbsBack(directory))
    return missing(files.shown(fullPath), leaves);

  // The path is resolved once; everything after uses the native path as it stands.
  std::optional<std::string> resolved = direct ? directPath(entry.pathNumber, directory, name)
                                               : files.native(fullPath);
  if (!resolved) return missing(files.shown(fullPath), std::string());
  const std::string& native = *resolved;
  if (!standsIn(native, nativeDirectory(entry.pathNumber, directory))) return missing(native, leaves);
  plat::FileInfo info;
  if (!plat::readableNative(native, info)) return missing(native, std::string());
  if (!isNewer(info, newerThan_)) return DeliveryOutcome::NotNewer;
  std::string absolute = plat::absoluteNative(native);
  if (out_.sentFiles.count(absolute)) return DeliveryOutcome::AlreadySent;
  const bool temporary = throughTempDir(entry, absolute);
  const std::string sent = temporary && cfg_.mailerKind == kMailerBinkd ? binkdName(name) : name;
  std::string listed = temporary ? files.absolute(cfg_.tempDir) + "/" + sent : absolute;
  if (const char* why = whyNotListable(cfg_.mailerKind, listed)) return missing(native, why);
  std::optional<std::string> listedPath = responsePath(entry, sent, native, absolute);
  if (!listedPath) return missing(native, plat::tr("(Kopie ins TEMPDIR fehlgeschlagen)"));

  out_.sentFiles.insert(absolute);
  out_.totals.totalBytes += info.size;
  out_.totals.limitBytes += info.size;
  ActivityLog& log = out_.io.log;
  log.sentSize = info.size;
  log.write(native, LogClass::Sent);
  out_.responses.add(temporary ? Listing::Temporary : Listing::Kept, *listedPath);
  if (log.requestFilesActive()) log.writeRequestFile(absolute);
  // The BBS list and the TIC file name the file as the caller receives it.
  out_.bbsList.add(sent, description);
  writeTic(out_.tic, sent, description, native, info.size);
  addDescribedFileLines(out_.report, reportedName(name, sent), info.size, description);
  return DeliveryOutcome::Delivered;
}

}  // namespace ks
