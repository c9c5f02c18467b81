#include "server/file_checks.h"

#include <cstdio>

#include "common/text.h"
#include "platform/translation.h"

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

}  // namespace ks
