#pragma once

namespace ks {

// The copyright notice of the title lines, the PID kludge and the refusal tear line.
constexpr const char* kCopyrightNotice = "(C) Kestal-Team";

}  // namespace ks
