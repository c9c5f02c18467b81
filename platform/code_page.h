// Code page 850, the character set of all text inside the programs: the case folding
// that names and keywords are compared with, and the conversion for UTF-8 consoles.
#pragma once
#include <array>
#include <string>

namespace plat {

namespace detail {

constexpr unsigned char kLowerAe = 0x84, kUpperAe = 0x8E;
constexpr unsigned char kLowerOe = 0x94, kUpperOe = 0x99;
constexpr unsigned char kLowerUe = 0x81, kUpperUe = 0x9A;

using CaseTable = std::array<unsigned char, 256>;

constexpr CaseTable makeUpper() {
  CaseTable table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  table[kLowerAe] = kUpperAe;
  table[kLowerOe] = kUpperOe;
  table[kLowerUe] = kUpperUe;
  return table;
}

constexpr CaseTable makeLower() {
  CaseTable table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<unsigned char>(c - 'A' + 'a');
  table[kUpperAe] = kLowerAe;
  table[kUpperOe] = kLowerOe;
  table[kUpperUe] = kLowerUe;
  return table;
}

inline constexpr CaseTable kUpper = makeUpper();
inline constexpr CaseTable kLower = makeLower();

}  // namespace detail

// Upper and lower case of ASCII letters and of ä, ö, ü; every other byte stays. Inline:
// names are folded byte by byte in the hot loops of the index builder and the search.
inline unsigned char upperChar(unsigned char c) { return detail::kUpper[c]; }
inline unsigned char lowerChar(unsigned char c) { return detail::kLower[c]; }
inline bool sameLetter(char a, char b) {
  return upperChar(static_cast<unsigned char>(a)) == upperChar(static_cast<unsigned char>(b));
}
std::string upperCopy(std::string text);

// Control bytes (below 0x20, and 0x7F): line ends, escape sequences, zero bytes. Text from
// outside never carries them into a list, a packet, a log or a screen. Bytes from 0x80 on
// are characters of the code page.
inline bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool hasControlByte(const std::string& text);

// The case fold of a file name, as it lies on disk or as a caller typed it, in UTF-8: a
// name of valid UTF-8 is taken as it is, any other name is code page 850 and is taken into
// UTF-8 first, so that a name typed in code page 850 finds its UTF-8 name on disk and the
// other way round. Its ASCII letters and the letters of Latin-1 and Latin Extended-A that
// have a partner of the other case in those blocks (not "\xC4\xB1", "\xC5\xBF") are
// upper-cased there, so that two different letters never fold into one.
std::string foldFileName(std::string name);
// Whether the text is valid UTF-8 holding at least one byte from 0x80 on.
bool isUtf8Beyond7Bit(const std::string& text);

std::string cp850ToUtf8(const std::string& text);
// UTF-8 text in code page 850: a character the code page lacks, or a byte that is not
// UTF-8, becomes "?".
std::string utf8ToCp850(const std::string& text);
// Text from disk or from a list, in code page 850: valid UTF-8 that holds bytes from 0x80
// on is converted as utf8ToCp850; any other text is taken as code page 850 already.
std::string toCp850(const std::string& text);
// The code page 850 byte of a Unicode code point; 0 when the code page has none.
int unicodeToCp850(unsigned codePoint);

}  // namespace plat
