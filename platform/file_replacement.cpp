#include "platform/file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {
constexpr int kNameAttempts = 100;
constexpr size_t kWriteBuffer = 256 * 1024;  // new files are written whole, in large pieces
constexpr int kLinkHops = 40;
const char* const kTempSuffix = ".tmp";

bool endsInSeparator(const std::string& text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

// The directory part of a native path, with its final "/"; empty for a bare name.
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The last component of a path text, in either separator.
std::string lastComponent(const std::string& text) {
  size_t separator = text.find_last_of("\\/:");
  return separator == std::string::npos ? text : text.substr(separator + 1);
}

// Follows links from a native path to the path of the file they name; false on a loop.
bool followLinks(std::string& path) {
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), &to[0], to.size());
    if (n < 0 || static_cast<size_t>(n) >= to.size()) return false;
    to.resize(static_cast<size_t>(n));
    path = to[0] == '/' ? to : directoryOf(path) + to;
  }
  return false;
}

// Gives the new file the owner (where permitted) and the mode of the file it replaces.
bool keepOwnerAndMode(FILE* file, const struct stat& old) {
  int fd = fileno(file);
  // Only the privileged may give a file away; others keep at least a group of their own.
  bool owned = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
               ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  static_cast<void>(owned);
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}
}  // namespace

FILE* FileReplacement::create(const std::string& target, const std::string& tempName) {
  discard();
  target_ = target;
  finished_ = committed_ = false;
  if (target.empty() || endsInSeparator(target)) return nullptr;
  std::optional<std::string> resolved = files_.native(target);
  if (!resolved || !followLinks(*resolved)) return nullptr;
  const std::string& real = *resolved;
  struct stat old;
  bool exists = ::stat(real.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return nullptr;
  // A device, pipe or directory is never replaced by a plain file.
  if (exists && !S_ISREG(old.st_mode)) return nullptr;
  std::string base =
      directoryOf(real) + lastComponent(tempName.empty() ? target + kTempSuffix : tempName);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = base + (attempt == 0 ? "" : std::to_string(attempt));
    NewFile made = files_.openNew(name, "w+b");
    file_ = made.file;
    if (file_) {
      std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
      temp_ = name;
      real_ = real;
      if (exists && !keepOwnerAndMode(file_, old)) {
        discard();
        return nullptr;
      }
      return file_;
    }
    if (!made.nameTaken) break;
  }
  return nullptr;
}

bool FileReplacement::finish() {
  if (!file_) return false;
  bool written = !std::ferror(file_);
  written = FileTable::sync(file_) && written;
  written = regularOpenFile(file_, info_) && written;
  written = files_.close(file_) && written;
  finished_ = written;
  return written;
}

bool FileReplacement::commit() {
  if (!finished_ || committed_) return false;
  committed_ = files_.rename(temp_, real_);
  return committed_;
}

void FileReplacement::discard() {
  files_.close(file_);
  if (!temp_.empty() && !committed_) files_.remove(temp_);
  temp_.clear();
}

}  // namespace plat
