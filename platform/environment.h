// Environment variables of the process.
#pragma once
#include <string>

namespace plat {

// The value of the variable; empty when it is not set.
std::string environmentValue(const char* name);

}  // namespace plat
