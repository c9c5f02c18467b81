#include "platform/code_page.h"

namespace plat {

namespace {

// Unicode code points of the bytes 0x80 to 0xFF.
const unsigned short kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string upperCopy(std::string text) {
  for (char& ch : text) ch = static_cast<char>(upperChar(static_cast<unsigned char>(ch)));
  return text;
}

std::string cp850ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    appendUtf8(out, c < 0x80 ? c : kCp850High[c - 0x80]);
  }
  return out;
}

int unicodeToCp850(unsigned codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  for (int i = 0; i < 128; ++i)
    if (kCp850High[i] == codePoint) return 0x80 + i;
  return 0;
}

namespace {

// The length of the UTF-8 sequence that begins with the byte, 0 when none begins with it.
int sequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

std::string utf8ToCp850(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int length = sequenceLength(c);
    if (length == 0 || i + length > text.size()) {
      out += '?';
      ++i;
      continue;
    }
    unsigned code = length == 1 ? c : c & (0x7F >> length);
    bool whole = true;
    for (int k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) whole = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (!whole) {
      out += '?';
      ++i;
      continue;
    }
    int byte = unicodeToCp850(code);
    out += byte == 0 && code != 0 ? '?' : static_cast<char>(byte);
    i += length;
  }
  return out;
}

namespace {

// The upper case of a lower-case letter of Latin-1 or Latin Extended-A whose upper case
// lies there too; every other code point stays. Upper-case letters are at even code
// points in the runs with a step of two, at odd ones in 0x139-0x148 and 0x179-0x17E.
unsigned latinUpper(unsigned c) {
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  bool oddLower = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) ||
                  (c >= 0x14A && c <= 0x177);
  bool evenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((oddLower && c % 2 == 1) || (evenLower && c % 2 == 0)) return c - 1;
  return c;
}

// Whether a whole UTF-8 sequence of length bytes starts at text[i]: continuation bytes
// follow, and the lead byte is not one of an overlong form.
bool wholeSequence(const std::string& text, size_t i, int length) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  if (length < 2 || lead == 0xC0 || lead == 0xC1 || lead > 0xF4 || i + length > text.size())
    return false;
  for (int k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
  return true;
}

}  // namespace

bool isUtf8Beyond7Bit(const std::string& text) {
  bool beyond = false;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int length = sequenceLength(c);
    if (!wholeSequence(text, i, length)) return false;
    beyond = true;
    i += static_cast<size_t>(length);
  }
  return beyond;
}

std::string toCp850(const std::string& text) {
  return isUtf8Beyond7Bit(text) ? utf8ToCp850(text) : text;
}

namespace {

bool beyondAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

}  // namespace

std::string foldFileName(std::string name) {
  if (!beyondAscii(name)) return upperCopy(std::move(name));
  if (!isUtf8Beyond7Bit(name)) name = cp850ToUtf8(name);
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      if (c >= 'a' && c <= 'z') name[i] = static_cast<char>(c - 'a' + 'A');
      ++i;
      continue;
    }
    int length = sequenceLength(c);
    if (length == 2) {
      unsigned code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
      unsigned upper = latinUpper(code);
      name[i] = static_cast<char>(0xC0 | (upper >> 6));
      name[i + 1] = static_cast<char>(0x80 | (upper & 0x3F));
    }
    i += static_cast<size_t>(length);
  }
  return name;
}

bool hasControlByte(const std::string& text) {
  for (char c : text)
    if (isControlByte(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace plat
