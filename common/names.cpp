#include "common/names.h"

#include <cstdio>
#include <random>

#include "platform/clock.h"

namespace ks {

int NameGenerator::drawFromSeed(uint32_t seed) {
  uint32_t state = seed * 1103515245u + 12345u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

int NameGenerator::randomInRange(int low, int high, int salt) {
  uint32_t seed = static_cast<uint32_t>(plat::secondsNow()) + static_cast<uint32_t>(salt) + calls_;
  ++calls_;
  int r = drawFromSeed(seed);
  int span = high - low + 1;
  if (span <= 0) return low;
  return low + r % span;
}

char NameGenerator::taskCharacter(int task) {
  if (task >= 1 && task <= 10) return static_cast<char>(task + 47);
  if (task >= 11 && task <= 36) return static_cast<char>(task + 54);
  if (task >= 37 && task <= 63) return static_cast<char>(task + 59);
  return '0';
}

const std::string& NameGenerator::uniqueName() {
  std::string name(1, taskCharacter(task_));
  for (int k = 1; k <= 7; ++k) name += static_cast<char>(randomInRange(48, 57, k));
  name_ = name;
  return name_;
}

std::string NameGenerator::candidateName(int attempt) {
  constexpr int kGeneratedAttempts = 20;
  std::string name = uniqueName();
  if (attempt < kGeneratedAttempts) return name;
  std::random_device random;
  char tail[16];
  std::snprintf(tail, sizeof tail, "%07x", static_cast<unsigned>(random()) & 0xFFFFFFFu);
  return name.substr(0, 1) + tail;
}

}  // namespace ks
