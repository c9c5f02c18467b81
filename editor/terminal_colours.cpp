#include "editor/terminal_colours.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace ks {

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The handlers to pass each signal on to; file level, because a handler can reach nothing else.
struct sigaction gPrevious[4];

void onSignal(int sig) {
  for (const char* sequence : {kDefaultColours, kOperatorScreen}) {
    ssize_t written = write(STDOUT_FILENO, sequence, std::strlen(sequence));
    (void)written;
  }
  for (int i = 0; i < 4; ++i) {
    if (kSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
  }
  raise(sig);  // delivered to the previous handler once this one returns
}

}  // namespace

void resetColoursOnSignals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
}

}  // namespace ks
