#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace plat {

int runProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    return code == 127 ? -1 : code;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool isProgramFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool copyFile(const std::string& from, const std::string& to) {
  int in = openForReading(from);
  if (in < 0) return false;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  return ok;
}

namespace {
// Renames without replacing an existing target.
bool renameNoReplace(const std::string& from, const std::string& to, bool& exists) {
  exists = false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) {
    exists = true;
    return false;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link fails on an existing name as well.
  if (::link(from.c_str(), to.c_str()) != 0) {
    exists = errno == EEXIST;
    return false;
  }
  ::unlink(from.c_str());
  return true;
}
}  // namespace

PlaceResult copyIntoPlace(const std::string& from, const std::string& to) {
  size_t slash = to.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) +
                     ".kestal-copy-XXXXXX";
  int fd = ::mkstemp(&temp[0]);
  if (fd < 0) return PlaceResult::Failed;
  ::close(fd);
  bool exists = false;
  if (copyFile(from, temp) && renameNoReplace(temp, to, exists)) return PlaceResult::Placed;
  ::unlink(temp.c_str());
  return exists ? PlaceResult::Exists : PlaceResult::Failed;
}

PlaceResult linkIntoPlace(const std::string& from, const std::string& to) {
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return PlaceResult::Placed;
  if (errno == EEXIST) return PlaceResult::Exists;
  return copyIntoPlace(from, to);
}

}  // namespace plat
