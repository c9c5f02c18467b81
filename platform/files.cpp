#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/code_page.h"
#include "platform/process.h"

namespace plat {

namespace {
bool creates(const char* mode) {
  return std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr;
}

bool readsOnly(const char* mode) { return !creates(mode) && std::strchr(mode, '+') == nullptr; }

void fill(const struct stat& st, FileInfo& info) {
  info.size = static_cast<int64_t>(st.st_size);
  info.modified = st.st_mtime;
  info.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.isRegular = S_ISREG(st.st_mode);
}

// A file the table made and then removed or renamed is looked up again by its text; a
// configured path (kept with its written form) stays.
template <typename Kept>
void forgetMade(std::map<std::string, Kept>& kept, const std::string& text) {
  auto made = kept.find(text);
  if (made != kept.end() && made->second.written.empty()) kept.erase(made);
}

// Opens a native path read-only without waiting and with close-on-exec, its status in st;
// -1 for a directory or on failure.
int openReadable(const std::string& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}
}  // namespace

// With close-on-exec, so that programs the server starts inherit no file or lock.
FILE* openNative(const std::string& path, const char* mode) {
  if (!readsOnly(mode)) return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
  int fd = openForReading(path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

int openForReading(const std::string& path) {
  struct stat st;
  return openReadable(path, st);
}

namespace {

// The last-write time of an open file as the kernel keeps it, asked by the statx system
// call itself: a library that fakes the clock for a process (faketime, in tests) fakes the
// times stat gives as well, and a stamp taken from them would differ between a program run
// with the fake clock and one run without it.
int64_t kernelModifiedNs(int directory, const char* path, int flags, int64_t fallback) {
#ifdef SYS_statx
  struct statx sx;
  if (::syscall(SYS_statx, directory, path, flags, STATX_MTIME, &sx) == 0 &&
      (sx.stx_mask & STATX_MTIME))
    return int64_t{sx.stx_mtime.tv_sec} * 1000000000 + sx.stx_mtime.tv_nsec;
#endif
  return fallback;
}

int64_t kernelModifiedNs(int fd, int64_t fallback) {
  return kernelModifiedNs(fd, "", AT_EMPTY_PATH, fallback);
}

constexpr int64_t kNsPerSecond = 1000000000;

}  // namespace

bool regularOpenFile(FILE* file, FileInfo& info) {
  struct stat st;
  if (!file || ::fstat(fileno(file), &st) != 0) return false;
  fill(st, info);
  info.modifiedNs = kernelModifiedNs(fileno(file), info.modifiedNs);
  return info.isRegular;
}

FileTable::~FileTable() { closeAll(); }

std::optional<std::string> FileTable::native(const std::string& text) const {
  auto kept = kept_.find(text);
  if (kept != kept_.end()) {
    Kept& path = kept->second;
    if (!path.resolved) path.native = native(path.written, text);
    path.resolved = true;
    return path.native;
  }
  std::string path;
  if (!resolvePath(text, drives, path, &directories_)) return std::nullopt;
  return path;
}

// A file this table made and has not removed or renamed since: opening it again adds no
// entry to its directory.
bool FileTable::made(const std::string& text) const {
  auto kept = kept_.find(text);
  return kept != kept_.end() && kept->second.written.empty();
}

void FileTable::keepResolved(const std::string& written, const std::string& text) {
  kept_[text] = Kept{written, false, std::nullopt};
}

std::optional<std::string> FileTable::native(const std::string& written,
                                             const std::string& text) const {
  std::string path;
  if (!resolveWritten(written, text, drives, path, &directories_)) return std::nullopt;
  return path;
}

std::string FileTable::shown(const std::string& text) const {
  std::string path = native(text).value_or(text);
  // Names come from outside: no control byte reaches a screen or a log.
  for (char& c : path)
    if (isControlByte(static_cast<unsigned char>(c))) c = ' ';
  return path;
}

std::string FileTable::absolute(const std::string& text) const {
  return absoluteNative(native(text).value_or(std::string()));
}

std::string absoluteNative(std::string path) {
  if (path.empty() || path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return path;
  std::string base = cwd;
  free(cwd);
  while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  if (path == ".") return base;
  return base == "/" ? "/" + path : base + "/" + path;
}

bool changeDirectory(const std::string& directory) { return ::chdir(directory.c_str()) == 0; }

FILE* FileTable::open(const std::string& text, const char* mode) {
  std::optional<std::string> resolved = native(text);
  if (!resolved) return nullptr;
  const std::string& path = *resolved;
  const bool adds = creates(mode) && !made(text);
  DirectoryCache::Before before;
  if (adds) before = directories_.before(path);
  FILE* file = openNative(path, mode);
  if (!file) return nullptr;
  if (adds) {
    directories_.added(path, before);
    kept_.emplace(text, Kept{std::string(), true, path});
  }
  open_.push_back(file);
  return file;
}

NewFile FileTable::openNew(const std::string& text, const char* mode) {
  std::optional<std::string> resolved = native(text);
  if (!resolved) return NewFile();
  const std::string& path = *resolved;
  int access = std::strchr(mode, '+') ? O_RDWR : O_WRONLY;
  DirectoryCache::Before before = directories_.before(path);
  int fd = ::open(path.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return NewFile{nullptr, errno == EEXIST};
  FILE* file = fdopen(fd, mode);
  if (!file) {
    ::close(fd);
    ::unlink(path.c_str());
    return NewFile();
  }
  directories_.added(path, before);
  // The file the table made is found by its text from now on without a lookup.
  kept_.emplace(text, Kept{std::string(), true, path});
  open_.push_back(file);
  return NewFile{file, false};
}

FILE* FileTable::openLocked(const std::string& text, const char* mode, Lock lock) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::optional<std::string> resolved = native(text);
    if (!resolved) return nullptr;
    const std::string& path = *resolved;
    const bool adds = creates(mode) && !made(text);
    DirectoryCache::Before before;
    if (adds) before = directories_.before(path);
    FILE* file = openNative(path, mode);
    if (!file) return nullptr;
    if (adds) directories_.added(path, before);
    if (lock != Lock::None) {
      int how = (lock == Lock::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
      if (flock(fileno(file), how) != 0) {
        std::fclose(file);
        return nullptr;
      }
    }
    // The editor replaces the file by a rename; a lock on the old one protects nothing.
    struct stat held, current;
    if (fstat(fileno(file), &held) == 0 && ::stat(path.c_str(), &current) == 0 &&
        held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
      open_.push_back(file);
      return file;
    }
    std::fclose(file);
  }
  return nullptr;
}

bool FileTable::close(FILE*& file) {
  if (!file) return true;
  auto it = std::find(open_.begin(), open_.end(), file);
  FILE* closing = file;
  file = nullptr;
  if (it == open_.end()) return false;  // closed already, by closeAll
  open_.erase(it);
  bool ok = !std::ferror(closing);
  if (std::fclose(closing) != 0) ok = false;
  return ok;
}

bool FileTable::sync(FILE* file) {
  return file && std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
}

int FileTable::closeAll() {
  int count = 0;
  for (FILE* file : open_) {
    std::fclose(file);
    ++count;
  }
  open_.clear();
  return count;
}

bool FileTable::remove(const std::string& text) {
  std::optional<std::string> resolved = native(text);
  if (!resolved) return false;
  const std::string& path = *resolved;
  DirectoryCache::Before before = directories_.before(path);
  forgetMade(kept_, text);
  if (::unlink(path.c_str()) != 0) return false;
  directories_.removed(path, before);
  return true;
}

bool FileTable::rename(const std::string& from, const std::string& to) {
  std::optional<std::string> fromPath = native(from), toPath = native(to);
  if (!fromPath || !toPath) return false;
  const std::string &a = *fromPath, &b = *toPath;
  DirectoryCache::Before beforeFrom = directories_.before(a), beforeTo = directories_.before(b);
  forgetMade(kept_, from);
  forgetMade(kept_, to);
  if (std::rename(a.c_str(), b.c_str()) != 0) return false;
  directories_.removed(a, beforeFrom);
  // Within one directory the first note took the time over already.
  if (beforeTo.known && beforeTo.device == beforeFrom.device && beforeTo.inode == beforeFrom.inode)
    beforeTo = directories_.before(b);
  directories_.added(b, beforeTo);
  return true;
}

bool FileTable::copy(const std::string& from, const std::string& to) {
  std::optional<std::string> fromPath = native(from), toPath = native(to);
  if (!fromPath || !toPath) return false;
  const std::string &a = *fromPath, &b = *toPath;
  DirectoryCache::Before before = directories_.before(b);
  bool ok = copyFile(a, b);
  struct stat st;
  if (ok || ::lstat(b.c_str(), &st) == 0) directories_.added(b, before);  // even a failed copy may leave it
  return ok;
}

bool FileTable::makeDirectory(const std::string& text) {
  std::optional<std::string> resolved = native(text);
  if (!resolved) return false;
  const std::string& path = *resolved;
  DirectoryCache::Before before = directories_.before(path);
  if (::mkdir(path.c_str(), 0777) != 0) return false;
  directories_.added(path, before);
  return true;
}

bool FileTable::removeDirectory(const std::string& text) {
  std::optional<std::string> path = native(text);
  return path && ::rmdir(path->c_str()) == 0;
}

std::string nativeJoin(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool readAt(FILE* file, uint64_t offset, void* bytes, size_t size) {
  char* at = static_cast<char*>(bytes);
  while (size > 0) {
    ssize_t got = ::pread(fileno(file), at, size, static_cast<off_t>(offset));
    if (got <= 0) return false;
    at += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool statAt(int directory, const std::string& name, FileInfo& info) {
#ifdef SYS_statx
  struct statx sx;
  if (::syscall(SYS_statx, directory, name.c_str(), 0, STATX_TYPE | STATX_SIZE | STATX_MTIME,
                &sx) == 0 &&
      (sx.stx_mask & (STATX_TYPE | STATX_SIZE | STATX_MTIME)) ==
          (STATX_TYPE | STATX_SIZE | STATX_MTIME)) {
    info.size = static_cast<int64_t>(sx.stx_size);
    info.modified = static_cast<std::time_t>(sx.stx_mtime.tv_sec);
    info.modifiedNs = int64_t{sx.stx_mtime.tv_sec} * kNsPerSecond + sx.stx_mtime.tv_nsec;
    info.isDirectory = S_ISDIR(sx.stx_mode);
    info.isRegular = S_ISREG(sx.stx_mode);
    return true;
  }
#endif
  struct stat st;
  if (::fstatat(directory, name.c_str(), &st, 0) != 0) return false;
  fill(st, info);
  return true;
}

bool readableNative(const std::string& path, FileInfo& info) {
  struct stat st;
  int fd = openReadable(path, st);  // a pipe never holds the caller
  if (fd < 0) return false;
  ::close(fd);
  fill(st, info);
  return info.isRegular;
}

std::optional<std::string> realNative(const std::string& path) {
  char* real = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string resolved = real;
  free(real);
  return resolved;
}

bool isSymbolicLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool mayUse(const std::string& path, int mode) {
  static_assert(kMayRead == R_OK && kMayWrite == W_OK && kMayExecute == X_OK, "access modes");
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

bool FileTable::stat(const std::string& text, FileInfo& info) const {
  std::optional<std::string> path = native(text);
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0) return false;
  fill(st, info);
  return true;
}

std::vector<DirEntry> FileTable::list(const std::string& directoryText) const {
  std::vector<DirEntry> entries;
  std::optional<std::string> resolved = native(directoryText);
  if (!resolved) return entries;
  const std::string& path = *resolved;
  DIR* dir = opendir(path.c_str());
  if (!dir) return entries;
  while (struct dirent* entry = readdir(dir)) {
    DirEntry item;
    item.name = entry->d_name;
    if (item.name == "." || item.name == "..") continue;
    std::string full = path.back() == '/' ? path + item.name : path + "/" + item.name;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    fill(st, item.info);
    entries.push_back(item);
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

void reportFileSizeLimitAsError() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace plat
