#include "common/wait_key.h"

#include "platform/clock.h"

namespace ks {

int waitKey(plat::Keyboard& keyboard) {
  for (;;) {
    int code = keyboard.readCode();
    if (code == 0 || code == 0xE0) return keyboard.readCode();
    if (code > 0) return code;
    if (code == -1) return -1;  // input closed: no key will ever come
    plat::sleepMs(20);
  }
}

}  // namespace ks
