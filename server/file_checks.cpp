#include "server/file_checks.h"

#include <cstdio>

#include "common/text.h"
#include "platform/translation.h"
#include "server/response_list.h"

namespace ks {

bool readableFile(plat::FileTable& files, const std::string& path, plat::FileInfo& info) {
  FILE* file = files.open(path, "rb");
  if (!file) return false;
  bool regular = plat::regularOpenFile(file, info);
  files.close(file);
  return regular;
}

void reportMissingFile(plat::Console& console, ActivityLog& log, const std::string& path,
                       const std::string& why) {
  std::string shown = path;
  replaceControlBytes(shown);  // a name on disk may hold any byte
  console.print(plat::tr("\nErr:     File %s nicht vorhanden !\n"), shown.c_str());
  log.write(why.empty() ? shown : shown + " " + why, LogClass::Missing);
}

bool listableFile(const RunIo& io, int mailerKind, const std::string& path) {
  const char* why = whyNotListable(mailerKind, io.files.absolute(path));
  if (why) reportMissingFile(io.console, io.log, io.files.shown(path), why);
  return !why;
}

bool sendableFile(const RunIo& io, int mailerKind, const std::string& path,
                  plat::FileInfo& info) {
  if (!readableFile(io.files, path, info)) {
    reportMissingFile(io.console, io.log, io.files.shown(path));
    return false;
  }
  return listableFile(io, mailerKind, path);
}

bool isNewer(const plat::FileInfo& info, std::optional<int64_t> newerThan) {
  return !newerThan || static_cast<int64_t>(info.modified) > *newerThan;
}

const char* notNewerText() { return plat::tr("Datei nicht neuer als angefragt"); }

}  // namespace ks
