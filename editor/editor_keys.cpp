#include "editor/editor_keys.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace ks {

namespace {

int nextCode(plat::Keyboard& keyboard) {
  while (!keyboard.keyWaiting()) plat::sleepMs(10);
  return keyboard.readCode();
}

// The rest of a two-byte UTF-8 character whose lead byte was read; 0 when it has no
// code page 850 form.
int utf8Character(plat::Keyboard& keyboard, int lead) {
  if (!keyboard.keyWaiting()) return lead;
  int next = keyboard.readCode();
  if (next < 0x80 || next > 0xBF) return next < 0 ? -1 : 0;
  unsigned codePoint =
      (static_cast<unsigned>(lead & 0x1F) << 6) | static_cast<unsigned>(next & 0x3F);
  return plat::unicodeToCp850(codePoint);
}

}  // namespace

int readEditorKey(plat::Keyboard& keyboard, bool utf8Input) {
  int code = nextCode(keyboard);
  if (code == 0 || code == 224) {
    int second = keyboard.readCode();
    code = second < 0 ? -1 : second + 500;
  } else if (utf8Input && code >= 0xC2 && code <= 0xDF) {
    code = utf8Character(keyboard, code);
  }
  plat::sleepMs(5);
  return code < 0 ? kKeyAltX : code;
}

}  // namespace ks
