// Every test program starts without the developer's LANGUAGE and LC_MESSAGES: they would
// turn the German runs of the programs it starts English. Tests of English runs set them.
#include <cstdlib>

namespace {

struct GermanEnvironment {
  GermanEnvironment() {
    unsetenv("LANGUAGE");
    unsetenv("LC_MESSAGES");
  }
} germanEnvironment;

}  // namespace
