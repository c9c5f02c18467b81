#include "common/text.h"

#include <cstdint>
#include <utility>

#include "platform/code_page.h"

namespace ks {

namespace {
bool isLeftSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isRightCut(unsigned char c) { return c == ' ' || c == '\r' || c == '\n'; }
}  // namespace

void trimLeft(std::string& text) {
  size_t i = 0;
  while (i < text.size() && isLeftSpace(static_cast<unsigned char>(text[i]))) ++i;
  text.erase(0, i);
}

void trimRight(std::string& text) {
  size_t n = text.size();
  while (n > 0 && isRightCut(static_cast<unsigned char>(text[n - 1]))) --n;
  text.resize(n);
}

void trimBoth(std::string& text) {
  trimLeft(text);
  trimRight(text);
}

void editorTrimRight(std::string& text) {
  size_t n = text.size();
  while (n > 0 && isLeftSpace(static_cast<unsigned char>(text[n - 1]))) --n;
  if (n > 0) text.resize(n);
}

int findText(const std::string& text, const std::string& part) {
  size_t pos = text.find(part);
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

int findLastChar(const std::string& text, char c) {
  size_t pos = text.rfind(c);
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string midTextRaw(const std::string& text, int start, int count) {
  if (start < 1 || count <= 0 || static_cast<size_t>(start) > text.size()) return std::string();
  return text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count));
}

std::string midText(const std::string& text, int start, int count) {
  long len = static_cast<long>(text.size());
  long c = count;
  if (static_cast<long>(start) + c - 1 > len) c = len - start + 1;
  if (c < 1) c = len - start + 1;
  if (c < 1) return std::string();
  return midTextRaw(text, start, static_cast<int>(c));
}

std::string rightText(const std::string& text, int count) {
  if (count <= 0) return std::string();
  size_t n = static_cast<size_t>(count);
  if (n >= text.size()) return text;
  return text.substr(text.size() - n);
}

std::string leftText(const std::string& text, int count) {
  if (count <= 0) return std::string();
  return text.substr(0, static_cast<size_t>(count));
}

std::string& upperCaseDe(std::string& text) {
  for (char& ch : text) ch = static_cast<char>(plat::upperChar(static_cast<unsigned char>(ch)));
  return text;
}

std::string& lowerCaseDe(std::string& text) {
  for (char& ch : text) ch = static_cast<char>(plat::lowerChar(static_cast<unsigned char>(ch)));
  return text;
}

std::string upperCopy(std::string text) { return plat::upperCopy(std::move(text)); }

int readNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isLeftSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    ++i;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

std::string& tabsToBlanks(std::string& line) {
  for (char& c : line)
    if (c == '\t') c = ' ';
  return line;
}

void cutTo(std::string& text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
}

std::string& replaceControlBytes(std::string& text) {
  for (char& c : text)
    if (plat::isControlByte(static_cast<unsigned char>(c))) c = ' ';
  return text;
}

}  // namespace ks
