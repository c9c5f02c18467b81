#include "platform/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace plat {
namespace {

std::deque<int> keysFor(const std::string& bytes) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  Keyboard keyboard(fds[0]);
  std::deque<int> codes;
  for (int code; (code = keyboard.readCode()) != -1;) codes.push_back(code);
  close(fds[0]);
  return codes;
}

TEST(Keyboard, TerminalSequencesBecomePcKeyCodes) {
  struct Case {
    const char* bytes;
    std::deque<int> codes;
  } cases[] = {
      {"\033[A", {224, 72}},  {"\033[B", {224, 80}},  {"\033[C", {224, 77}},
      {"\033[D", {224, 75}},  {"\033[H", {224, 71}},  {"\033[F", {224, 79}},
      {"\033OH", {224, 71}},  {"\033[1~", {224, 71}}, {"\033[4~", {224, 79}},
      {"\033[5~", {224, 73}}, {"\033[6~", {224, 81}}, {"\033[2~", {224, 82}},
      {"\033[3~", {224, 83}}, {"\033[21~", {0, 68}},  {"\033x", {0, 45}},
      {"\033X", {0, 45}},     {"\033", {27}},         {"\r", {13}},
      {"\t", {9}},            {"\x7f", {8}},          {"a\033[1;5Ab", {'a', 224, 72, 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysFor(c.bytes), c.codes) << c.bytes + 1;
}

}  // namespace
}  // namespace plat
