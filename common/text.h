// Text helpers on code page 850 byte strings. Positions are 1-based, 0 means not found.
#pragma once
#include <string>

#include "platform/code_page.h"

namespace ks {

void trimLeft(std::string& text);
void trimRight(std::string& text);
void trimBoth(std::string& text);

// Editor variant: trailing white space including tabs; white-space-only text stays.
void editorTrimRight(std::string& text);

int findText(const std::string& text, const std::string& part);
int findLastChar(const std::string& text, char c);

std::string midText(const std::string& text, int start, int count);
std::string midTextRaw(const std::string& text, int start, int count);
std::string rightText(const std::string& text, int count);
std::string leftText(const std::string& text, int count);

// Case of ASCII letters and ä, ö, ü, after the code page tables of the platform layer.
std::string& upperCaseDe(std::string& text);
std::string& lowerCaseDe(std::string& text);
std::string upperCopy(std::string text);
inline unsigned char upperCharDe(unsigned char c) { return plat::upperChar(c); }

// Reads a decimal integer from the start of text: leading white space and a sign are
// allowed, reading stops at the first non-digit, no digits give 0. Wraps at 32 bits.
int readNumber(const std::string& text);

// Replaces every control byte (below 0x20, and 0x7F) by a blank, so that text from
// outside stays one line and carries no escape sequence or zero byte.
std::string& replaceControlBytes(std::string& text);

// A tab in a line of a configuration file separates like a blank: every tab becomes one.
std::string& tabsToBlanks(std::string& line);

// Cuts text to at most capacity bytes.
void cutTo(std::string& text, size_t capacity);

}  // namespace ks
