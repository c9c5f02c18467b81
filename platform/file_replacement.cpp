#include "platform/file_replacement.h"

#include <cerrno>

namespace plat {

namespace {
constexpr int kNameAttempts = 100;
const char* const kTempSuffix = ".tmp";

// Whether target can name a file: not empty, not ending in a separator, not a directory.
bool namesAFile(const FileTable& files, const std::string& target) {
  if (target.empty() || target.back() == '\\' || target.back() == '/') return false;
  FileInfo info;
  return !files.stat(target, info) || !info.isDirectory;
}
}  // namespace

FILE* FileReplacement::create(const std::string& target, const std::string& tempName) {
  discard();
  target_ = target;
  finished_ = committed_ = false;
  if (!namesAFile(files_, target)) return nullptr;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = (tempName.empty() ? target + kTempSuffix : tempName) +
                       (attempt == 0 ? "" : std::to_string(attempt));
    file_ = files_.openNew(name, "w+b");
    if (file_) {
      temp_ = name;
      return file_;
    }
    if (errno != EEXIST) break;
  }
  return nullptr;
}

bool FileReplacement::finish() {
  if (!file_) return false;
  bool written = !std::ferror(file_);
  written = FileTable::sync(file_) && written;
  written = files_.close(file_) && written;
  finished_ = written;
  return written;
}

bool FileReplacement::commit() {
  if (!finished_ || committed_) return false;
  committed_ = files_.rename(temp_, target_);
  return committed_;
}

void FileReplacement::discard() {
  files_.close(file_);
  if (!temp_.empty() && !committed_) files_.remove(temp_);
  temp_.clear();
}

}  // namespace plat
