#include "platform/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace plat {

namespace {

// The terminal state to restore; kept at file level so signal handlers can reach it.
struct termios gSaved;
volatile sig_atomic_t gRaw = 0;
int gFd = 0;

void restoreTerminal() {
  if (gRaw) {
    tcsetattr(gFd, TCSAFLUSH, &gSaved);
    gRaw = 0;
  }
}

void onSignal(int sig) {
  restoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

const int kGrey = 224;

// Scan codes of the letters for Alt combinations.
int altScanCode(char c) {
  static const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int starts[] = {16, 30, 44};
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == lower) return starts[r] + i;
  return 0;
}

std::deque<int> key(int prefix, int scan) { return std::deque<int>{prefix, scan}; }

}  // namespace

std::deque<int> translateEscape(const std::string& seq) {
  if (seq.empty()) return {27};
  char introducer = seq[0];
  if (introducer != '[' && introducer != 'O') {
    if (seq.size() == 1) {
      int scan = altScanCode(seq[0]);
      if (scan) return key(0, scan);
    }
    return {};
  }
  char final = seq.back();
  std::string params = seq.substr(1, seq.size() - 2);
  size_t semicolon = params.find(';');
  if (semicolon != std::string::npos) params.resize(semicolon);
  switch (final) {
    case 'A': return key(kGrey, 72);
    case 'B': return key(kGrey, 80);
    case 'C': return key(kGrey, 77);
    case 'D': return key(kGrey, 75);
    case 'H': return key(kGrey, 71);
    case 'F': return key(kGrey, 79);
    case 'P': return key(0, 59);
    case 'Q': return key(0, 60);
    case 'R': return key(0, 61);
    case 'S': return key(0, 62);
    case '~': break;
    default: return {};
  }
  int n = std::atoi(params.c_str());
  switch (n) {
    case 1: case 7: return key(kGrey, 71);
    case 2: return key(kGrey, 82);
    case 3: return key(kGrey, 83);
    case 4: case 8: return key(kGrey, 79);
    case 5: return key(kGrey, 73);
    case 6: return key(kGrey, 81);
    case 11: case 12: case 13: case 14: case 15: return key(0, 59 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return key(0, 64 + n - 17);
    case 23: return key(0, 133);
    case 24: return key(0, 134);
    default: return {};
  }
}

Keyboard::Keyboard(int fd) : fd_(fd) {
  if (!isatty(fd_) || gRaw) return;
  if (tcgetattr(fd_, &gSaved) != 0) return;
  gFd = fd_;
  struct termios raw = gSaved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSAFLUSH, &raw) != 0) return;
  gRaw = 1;
  std::atexit(restoreTerminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, onSignal);
}

Keyboard::~Keyboard() { restoreTerminal(); }

int Keyboard::readByte(int timeoutMs) {
  struct pollfd p{fd_, POLLIN, 0};
  int ready = poll(&p, 1, timeoutMs);
  if (ready <= 0) return -2;  // nothing within the time
  unsigned char c;
  ssize_t n = ::read(fd_, &c, 1);
  if (n != 1) return -1;
  return c;
}

void Keyboard::parseEscape() {
  std::string seq;
  int c = readByte(40);
  if (c < 0) {
    pending_.push_back(27);  // a lone Esc
    return;
  }
  seq += static_cast<char>(c);
  if (c == '[' || c == 'O') {
    while (seq.size() < 16) {
      int d = readByte(40);
      if (d < 0) break;
      seq += static_cast<char>(d);
      if (d >= 0x40 && d <= 0x7E && !(seq.size() == 2 && d == '[')) break;
    }
    if (seq.size() >= 3 && seq[1] == '[' && seq[0] == '[') {
      // Linux console function keys: ESC [ [ A .. E
      char f = seq[2];
      if (f >= 'A' && f <= 'E') {
        pending_.push_back(0);
        pending_.push_back(59 + (f - 'A'));
      }
      return;
    }
  }
  std::deque<int> codes = translateEscape(seq);
  pending_.insert(pending_.end(), codes.begin(), codes.end());
}

void Keyboard::readKey() {
  int c = readByte(-1);
  if (c < 0) {
    pending_.push_back(-1);
    return;
  }
  if (c == 27) {
    parseEscape();
  } else if (c == '\n') {
    pending_.push_back(13);
  } else if (c == 127) {
    pending_.push_back(8);
  } else {
    pending_.push_back(c);
  }
}

bool Keyboard::keyWaiting() {
  if (!pending_.empty()) return true;
  struct pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

int Keyboard::readCode() {
  while (pending_.empty()) readKey();
  int code = pending_.front();
  if (code != -1) pending_.pop_front();
  return code;
}

}  // namespace plat
