#pragma once
#include "platform/keyboard.h"

namespace ks {

// Waits for one key; an extended key returns its second code.
int waitKey(plat::Keyboard& keyboard);

}  // namespace ks
