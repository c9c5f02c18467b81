#include <cstdio>
#include <new>

#include "editor/editor_run.h"

int main() {
  plat::Console console;
  plat::Keyboard keyboard(0);
  try {
    ks::EditorRun run(console, keyboard, ks::readEditorSettings());
    return run.run();
  } catch (const std::bad_alloc&) {
    console.write("\n\nSpeicherfehler !");
    console.flush();
    return 255;
  }
}
