#include <new>
#include <string>

#include "editor/editor_run.h"
#include "editor/terminal_colours.h"
#include "platform/files.h"
#include "platform/translation.h"

int main() {
  plat::useLanguages(plat::localeLanguages());
  // A full-screen program: its screen is made of escape sequences and shows the chosen
  // entry by its colour, so NO_COLOR does not apply here.
  plat::Console console(stdout, plat::localeIsUtf8());
  plat::Keyboard keyboard(0);
  ks::resetColoursOnSignals();
  plat::reportFileSizeLimitAsError();
  console.write(ks::kEditorScreen);
  int code = 255;
  std::string closing;
  try {
    ks::EditorRun run(console, keyboard, ks::readEditorSettings());
    code = run.run();
    closing = run.closingText();
    if (!closing.empty()) closing = "\n" + closing + "\n";
  } catch (const std::bad_alloc&) {
    closing = plat::tr("\n\nSpeicherfehler !");
  }
  // The operator's screen as it was, and below it the box's text.
  console.write(std::string(ks::kDefaultColours) + ks::kOperatorScreen + closing);
  console.flush();
  return code;
}
