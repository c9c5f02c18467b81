#include "indexer/zip_copy.h"

#include <zip.h>

namespace ks {

bool writeZipCopy(const std::string& zipPath, const std::string& sourcePath,
                  const std::string& entryName, std::time_t stamp) {
  int error = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  zip_source_t* source = zip_source_file(archive, sourcePath.c_str(), 0, -1);
  zip_int64_t index =
      source ? zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
  if (index < 0) {
    if (source) zip_source_free(source);
    zip_discard(archive);
    return false;
  }
  if (zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), stamp, 0) != 0 ||
      zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

}  // namespace ks
