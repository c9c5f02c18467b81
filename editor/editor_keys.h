// Keys as the editor sees them: ordinary keys give their code, extended keys (prefix 0
// or 224) give their scan code plus 500.
#pragma once
#include "platform/keyboard.h"

namespace ks {

enum EditorKey {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyEsc = 27,
  kKeyAltX = 545,
  kKeyF10 = 568,
  kKeyHome = 571,
  kKeyUp = 572,
  kKeyPgUp = 573,
  kKeyLeft = 575,
  kKeyRight = 577,
  kKeyEnd = 579,
  kKeyDown = 580,
  kKeyPgDn = 581,
  kKeyIns = 582,
  kKeyDel = 583,
};

// Polls for the next key: 10 ms sleeps while none is waiting, 5 ms after each key.
// Text typed on a UTF-8 terminal arrives as code page 850 characters. When the input
// has ended, returns Alt-X, so that the program leaves.
int readEditorKey(plat::Keyboard& keyboard, bool utf8Input);

}  // namespace ks
