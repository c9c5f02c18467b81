// For tests: another process that holds kestal.usr open for update until released,
// as a server run does.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "common/caller_record.h"

namespace ks {

class CallerFileHolder {
 public:
  explicit CallerFileHolder(const std::string& path) {
    if (pipe(ready_) != 0 || pipe(release_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      plat::FileTable files;
      CallerFile held(files, path);
      char c = held.openForUpdate() ? 'y' : 'n';
      if (write(ready_[1], &c, 1) != 1 || read(release_[0], &c, 1) != 1) _exit(2);
      _exit(0);
    }
    char c = 0;
    holding_ = child_ > 0 && read(ready_[0], &c, 1) == 1 && c == 'y';
  }
  ~CallerFileHolder() { release(); }

  bool holding() const { return holding_; }
  void release() {
    if (child_ <= 0) return;
    if (write(release_[1], "x", 1) != 1) kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
    holding_ = false;
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
  }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holding_ = false;
};

}  // namespace ks
