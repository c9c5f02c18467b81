#include "server/response_list.h"

#include <algorithm>
#include <cstdio>

#include "platform/code_page.h"

namespace ks {

namespace {

// The marks binkd reads at the start of a line: send, send and delete, send and truncate.
constexpr const char* kBinkdMarks = "+-=";

}  // namespace

const char* listingMark(int mailerKind, Listing listing) {
  if (listing == Listing::Kept)
    return mailerKind == kMailerXenia || mailerKind == kMailerBinkd ? "+" : "";
  return mailerKind == kMailerBinkd ? "-" : "^";
}

std::string responseLine(int mailerKind, Listing listing, const std::string& path) {
  return listingMark(mailerKind, listing) + path + "\n";
}

bool markKnown(int mailerKind, const std::string& line) {
  if (mailerKind != kMailerBinkd) return true;
  return !line.empty() && std::string(kBinkdMarks).find(line[0]) != std::string::npos;
}

const char* whyNotListable(int mailerKind, const std::string& absolutePath) {
  if (plat::hasControlByte(absolutePath)) return plat::tr(kControlByteInPath);
  if (mailerKind == kMailerBinkd && absolutePath.find(' ') != std::string::npos)
    return plat::tr(kBinkdCannotList);
  return nullptr;
}

bool ResponseList::add(Listing listing, const std::string& path) {
  if (plat::hasControlByte(path)) return false;
  entries_.push_back(Entry{listing, path});
  return true;
}

std::vector<ResponseList::Entry>::iterator ResponseList::temporary(const std::string& path) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.listing == Listing::Temporary && entry.path == path;
  });
}

bool ResponseList::rename(const std::string& path, const std::string& newPath) {
  auto entry = temporary(path);
  if (entry == entries_.end()) return false;
  entry->path = newPath;
  return true;
}

void ResponseList::remove(const std::string& path) {
  auto entry = temporary(path);
  if (entry != entries_.end()) entries_.erase(entry);
}

ListWrite ResponseList::append(plat::FileTable& files, const std::string& listPath, int mailerKind,
                               bool report) const {
  FILE* file = files.open(listPath, "a");
  if (!file) return ListWrite::NotOpened;
  bool ok = true;
  for (const Entry& entry : entries_) {
    if (entry.listing == Listing::Report && !report) continue;
    std::string line = responseLine(mailerKind, entry.listing, entry.path);
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() && ok;
  }
  return files.close(file) && ok ? ListWrite::Written : ListWrite::Failed;
}

bool listWriteAccepted(ListWrite written, const std::string& shownPath, plat::Console& console,
                       ActivityLog& log) {
  if (written == ListWrite::Failed)
    console.print("\n(Can't open Responselist) %s\n", shownPath.c_str());
  if (written != ListWrite::Written) log.write(shownPath, LogClass::NoResponseList);
  return written != ListWrite::Failed;
}

bool startResponseList(plat::FileTable& files, const std::string& listPath) {
  FILE* file = files.open(listPath, "w");
  return file && files.close(file);
}

}  // namespace ks
