// Code page 850, the character set of all text inside the programs: the case folding
// that names and keywords are compared with, and the conversion for UTF-8 consoles.
#pragma once
#include <string>

namespace plat {

// Upper and lower case of ASCII letters and of ä, ö, ü; every other byte stays.
unsigned char upperChar(unsigned char c);
unsigned char lowerChar(unsigned char c);
std::string upperCopy(std::string text);

// Control bytes (below 0x20, and 0x7F): line ends, escape sequences, zero bytes. Text from
// outside never carries them into a list, a packet, a log or a screen. Bytes from 0x80 on
// are characters of the code page.
bool isControlByte(unsigned char c);
bool hasControlByte(const std::string& text);

std::string cp850ToUtf8(const std::string& text);
// The code page 850 byte of a Unicode code point; 0 when the code page has none.
int unicodeToCp850(unsigned codePoint);

}  // namespace plat
