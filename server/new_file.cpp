#include "server/new_file.h"

#include "platform/translation.h"

namespace ks {

FILE* createNewFile(plat::FileTable& files, const std::function<std::string(int)>& candidate,
                    std::string& path) {
  for (int attempt = 0; attempt < kNewFileAttempts; ++attempt) {
    path = candidate(attempt);
    plat::NewFile made = files.openNew(path, "wb");
    if (!made.nameTaken) return made.file;
  }
  return nullptr;
}

bool finishNewFile(plat::FileTable& files, FILE*& file, const std::string& path,
                   const std::string& bytes) {
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  bool closed = files.close(file);
  if (written && closed) return true;
  files.remove(path);
  return false;
}

void reportNotCreated(plat::Console& console, ActivityLog& log, const std::string& shown,
                      const char* kind, LogClass logClass) {
  log.write(shown, logClass);
  console.print(plat::tr("Kann das %s (%s) nicht erstellen!"), plat::tr(kind), shown.c_str());
}

}  // namespace ks
