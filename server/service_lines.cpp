#include "server/service_lines.h"

#include <cstdio>

#include "platform/file_replacement.h"
#include "server/response_list.h"

namespace ks {

namespace {

// The whole file, or false when it cannot be read.
bool readWhole(plat::FileTable& files, const std::string& path, std::string& bytes) {
  FILE* file = files.open(path, "rb");
  if (!file) return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  bool read = !std::ferror(file);
  return files.close(file) && read;
}

bool replaceWhole(plat::FileTable& files, const std::string& path, const std::string& bytes) {
  plat::FileReplacement replacement(files);
  FILE* file = replacement.create(path);
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return replacement.finish() && written && replacement.commit();
}

}  // namespace

plat::Environment serviceEnvironment(int mailerKind) {
  return {{kTemporaryMarkVariable, listingMark(mailerKind, Listing::Temporary)},
          {kKeptMarkVariable, listingMark(mailerKind, Listing::Kept)}};
}

ServiceLines splitServiceLines(const std::string& added, int mailerKind) {
  ServiceLines lines;
  for (size_t begin = 0; begin < added.size();) {
    size_t end = added.find('\n', begin);
    end = end == std::string::npos ? added.size() : end + 1;
    std::string line = added.substr(begin, end - begin);
    begin = end;
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // An empty line names no file: the mailer passes over it.
    if (text.empty() || markKnown(mailerKind, text))
      lines.kept += line;
    else
      lines.refused.push_back(text);
  }
  return lines;
}

int64_t listEnd(plat::FileTable& files, const std::string& listPath) {
  plat::FileInfo info;
  return files.stat(listPath, info) ? info.size : 0;
}

bool takeOutUnknownMarks(plat::FileTable& files, const std::string& listPath, int64_t offset,
                         int mailerKind, std::vector<std::string>& refused) {
  std::string bytes;
  plat::FileInfo info;
  if (!files.stat(listPath, info)) return true;  // no list: the service added no line
  if (!readWhole(files, listPath, bytes)) return false;
  size_t start = offset < 0 || static_cast<uint64_t>(offset) > bytes.size()
                     ? bytes.size()
                     : static_cast<size_t>(offset);
  ServiceLines lines = splitServiceLines(bytes.substr(start), mailerKind);
  refused = lines.refused;
  if (refused.empty()) return true;
  return replaceWhole(files, listPath, bytes.substr(0, start) + lines.kept);
}

}  // namespace ks
