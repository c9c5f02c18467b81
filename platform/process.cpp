#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>

#include "platform/environment.h"
#include "platform/files.h"

namespace plat {

// The first bytes of a Linux executable.
const std::string kElfMagic = "\x7f" "ELF";

// Where execvp looks when PATH is not set.
constexpr const char* kDefaultProgramPath = "/bin:/usr/bin";

namespace {

// In the child: the environment additions, then the program; on failure the errno goes
// through the pipe, which closes unread when the program starts.
[[noreturn]] void execInChild(char* const* args, const Environment& environment, int report) {
  for (const auto& entry : environment) setenv(entry.first.c_str(), entry.second.c_str(), 1);
  execvp(args[0], args);
  int error = errno;
  ssize_t written = ::write(report, &error, sizeof error);
  static_cast<void>(written);  // the parent sees a failed start either way
  _exit(127);
}

// Whether the child reported a failed start before its pipe closed.
bool startFailed(int report) {
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got > 0;
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, const Environment& environment) {
  if (argv.empty() || argv[0].empty()) return kNotStarted;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kNotStarted;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) execInChild(args.data(), environment, report[1]);
  ::close(report[1]);
  bool failed = pid < 0 || startFailed(report[0]);
  ::close(report[0]);
  if (pid < 0) return kNotStarted;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kNotStarted;
  }
  if (failed) return kNotStarted;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kNotStarted;
}

bool startsAsProgram(const std::string& path) {
  int fd = openForReading(path);
  if (fd < 0) return false;
  char start[4] = {};
  ssize_t got = ::read(fd, start, sizeof start);
  ::close(fd);
  if (got >= 2 && start[0] == '#' && start[1] == '!') return true;
  return got == 4 && std::string(start, 4) == kElfMagic;
}

bool isProgramFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0 && startsAsProgram(path);
}

std::vector<std::string> programDirectories() {
  std::string path = environmentValue("PATH");
  if (path.empty()) path = kDefaultProgramPath;
  std::vector<std::string> directories;
  for (size_t begin = 0; begin <= path.size();) {
    size_t end = std::min(path.find(':', begin), path.size());
    directories.push_back(end > begin ? path.substr(begin, end - begin) : ".");
    begin = end + 1;
  }
  return directories;
}

bool canStart(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return isProgramFile(program);
  for (const std::string& directory : programDirectories())
    if (isProgramFile(directory + "/" + program)) return true;
  return false;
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
