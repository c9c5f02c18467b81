// Cleans a description of graphic characters: box drawing, blocks and runs of separators.
#pragma once
#include <string>

namespace ks {

// Three passes that keep the German letters, drop every other byte from 0x7F up and shrink
// runs of a blank or of - = . + : > < | ~ * to one; then trims both ends.
void graphicsFilter(std::string& text);

}  // namespace ks
