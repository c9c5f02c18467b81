#include "indexer/graphics_filter.h"

#include <cstring>

#include "common/text.h"

namespace ks {

namespace {

bool isGermanLetter(unsigned char c) {
  return c == 0x84 || c == 0x8E || c == 0x94 || c == 0x99 || c == 0x81 || c == 0x9A || c == 0xE1;
}

bool shrinksRuns(unsigned char c) { return c != 0 && std::strchr(" -=.+:><|~*", c) != nullptr; }

void filterPass(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isGermanLetter(c)) {
      out += text[i];
    } else if (c >= 0x7F) {
      continue;
    } else {
      out += text[i];
      if (shrinksRuns(c))
        while (i + 1 < text.size() && text[i + 1] == text[i]) ++i;
    }
  }
  text.swap(out);
}

}  // namespace

void graphicsFilter(std::string& text) {
  for (int pass = 0; pass < 3; ++pass) filterPass(text);
  trimBoth(text);
}

}  // namespace ks
