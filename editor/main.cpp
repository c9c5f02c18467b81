#include <new>

#include "editor/editor_run.h"
#include "editor/terminal_colours.h"
#include "platform/files.h"

int main() {
  // A full-screen program: its screen is made of escape sequences and shows the chosen
  // entry by its colour, so NO_COLOR does not apply here.
  plat::Console console(stdout, plat::localeIsUtf8());
  plat::Keyboard keyboard(0);
  ks::resetColoursOnSignals();
  plat::reportFileSizeLimitAsError();
  int code = 255;
  try {
    ks::EditorRun run(console, keyboard, ks::readEditorSettings());
    code = run.run();
  } catch (const std::bad_alloc&) {
    console.write("\n\nSpeicherfehler !");
  }
  console.write(ks::kDefaultColours);
  console.flush();
  return code;
}
