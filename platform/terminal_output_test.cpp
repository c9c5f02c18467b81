#include "platform/terminal_output.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(TerminalOutput, EscapeSequencesOnlyToATerminal) {
  struct Case {
    bool terminal;
    const char* noColor;
    const char* forceColor;
    bool wanted;
  } cases[] = {
      {true, "", "", true},     {false, "", "", false},  // a pipe, a log file, cron's mail
      {true, "1", "", false},   {false, "", "1", true},  // a test reading through a pipe
      {false, "1", "1", false}, {false, "", "0", false}, {false, "", "yes", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(escapeSequencesWanted(c.terminal, c.noColor, c.forceColor), c.wanted)
        << c.terminal << " NO_COLOR=" << c.noColor << " KESTAL_FORCE_COLOR=" << c.forceColor;
}

TEST(TerminalOutput, AFileIsNoTerminal) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  setenv("KESTAL_FORCE_COLOR", "", 1);  // as the programs run outside the tests
  EXPECT_FALSE(escapeSequencesWanted(file));
  setenv("KESTAL_FORCE_COLOR", "1", 1);
  std::fclose(file);
}

}  // namespace
}  // namespace plat
