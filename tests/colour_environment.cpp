// The programs write colours only to a terminal; the tests read their output through
// pipes and expect the colours unless a test says otherwise, so every test program
// starts with KESTAL_FORCE_COLOR=1. Tests of the output as a pipe gets it unset it.
#include <cstdlib>

namespace {

struct ColourEnvironment {
  ColourEnvironment() { setenv("KESTAL_FORCE_COLOR", "1", 1); }
} colourEnvironment;

}  // namespace
