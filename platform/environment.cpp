#include "platform/environment.h"

#include <cstdlib>

namespace plat {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace plat
