// Key input from the terminal as PC key codes: ordinary keys give their byte, extended
// keys give a prefix (0 for function and Alt keys, 224 for the grey keys) followed by
// the scan code. The terminal is put into raw mode without echo while a Keyboard exists
// and is restored at every exit, signals included.
#pragma once
#include <deque>
#include <string>

namespace plat {

class Keyboard {
 public:
  explicit Keyboard(int fd = 0);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard();

  // True when a key code can be read without waiting.
  bool keyWaiting();
  // The next key code; waits for a key. Returns -1 at the end of the input.
  int readCode();

 private:
  int readByte(int timeoutMs);
  void readKey();
  void parseEscape();

  int fd_;
  std::deque<int> pending_;
};

// Turns the bytes of one terminal key sequence (after ESC) into PC key codes; used by
// Keyboard and by tests. Returns an empty list for sequences that mean nothing here.
std::deque<int> translateEscape(const std::string& sequence);

}  // namespace plat
