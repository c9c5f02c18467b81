// Pseudo-random numbers and the eight-character names of generated files.
#pragma once
#include <cstdint>
#include <string>

namespace ks {

class NameGenerator {
 public:
  explicit NameGenerator(int task = 1) : task_(task) {}
  void setTask(int task) { task_ = task; }

  // Re-seeds from the clock, salt and call counter on every call.
  int randomInRange(int low, int high, int salt);
  // A new name; the previous one stays available through lastName().
  const std::string& uniqueName();
  const std::string& lastName() const { return name_; }
  // A name for the attempt-th try at creating a file or directory that other runs of the
  // same task may have taken. The generator gives every run of a task in the same second
  // the same names, and the names of the next second overlap them: on a busy task they
  // run out, so later attempts take random names of the same form.
  std::string candidateName(int attempt);

  static char taskCharacter(int task);
  // One draw of the generator from the given seed.
  static int drawFromSeed(uint32_t seed);

 private:
  int task_;
  uint32_t calls_ = 0;
  std::string name_;
};

}  // namespace ks
