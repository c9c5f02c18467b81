#include "indexer/file_list.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/translation.h"

namespace ks {

namespace {

constexpr int kNameColumn = 12;  // a name of 8.3 fits
constexpr int kSizeColumn = 10;
constexpr int kDateColumn = 10;  // YYYY-MM-DD
constexpr int kDescriptionColumn = kNameColumn + 1 + kSizeColumn + 1 + kDateColumn + 1;

std::string lineEnd(const FileListForm& form) { return form.utf8 ? "\n" : "\r\n"; }

bool startsCharacter(char c, const FileListForm& form) {
  return !form.utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Characters of list text: bytes in code page 850, code points in UTF-8.
size_t characters(const std::string& text, const FileListForm& form) {
  size_t count = 0;
  for (char c : text)
    if (startsCharacter(c, form)) ++count;
  return count;
}

// The bytes of the first count characters of text.
size_t bytesOf(const std::string& text, size_t count, const FileListForm& form) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if (startsCharacter(text[at], form) && seen++ == count) break;
  }
  return at;
}

// Splits text at blanks into lines of at most width characters; a word longer than that
// is cut.
std::vector<std::string> wrapped(const std::string& text, size_t width,
                                 const FileListForm& form) {
  std::vector<std::string> lines;
  // Most descriptions fit one line as they are: single blanks, none at either end.
  if (text.empty()) return lines;
  if (text.front() != ' ' && text.back() != ' ' && text.find("  ") == std::string::npos &&
      characters(text, form) <= width) {
    lines.push_back(text);
    return lines;
  }
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    while (!word.empty()) {
      size_t room = line.empty() ? width : width - characters(line, form) - 1;
      if (characters(line, form) < width && characters(word, form) <= room) {
        line += (line.empty() ? "" : " ") + word;
        word.clear();
      } else if (!line.empty()) {
        lines.push_back(line);
        line.clear();
      } else {
        size_t cut = bytesOf(word, width, form);
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string padded(std::string text, size_t width, const FileListForm& form) {
  size_t count = characters(text, form);
  if (count < width) text.append(width - count, ' ');
  return text;
}

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

std::string listText(std::string text, const FileListForm& form) {
  for (char& c : text)
    if (plat::isControlByte(static_cast<unsigned char>(c))) c = ' ';
  if (!form.utf8) return plat::toCp850(text);
  return plat::isUtf8Beyond7Bit(text) ? text : plat::cp850ToUtf8(text);
}

std::string listHead(const std::string& title, const std::tm& made, const FileListForm& form) {
  std::string stamp = printed("%04d-%02d-%02d %02d:%02d", made.tm_year + 1900, made.tm_mon + 1,
                              made.tm_mday, made.tm_hour, made.tm_min);
  return listText(title, form) + ", " + listText(plat::tr("Stand"), form) + " " + stamp +
         lineEnd(form);
}

std::string areaHeader(const std::string& name, const std::string& description,
                       const FileListForm& form) {
  std::string head = listText(name, form);
  if (!description.empty()) head += ": " + listText(description, form);
  std::string text = lineEnd(form);
  for (const std::string& line : wrapped(head, form.width, form)) text += line + lineEnd(form);
  return text + std::string(form.width, '-') + lineEnd(form);
}

std::string fileEntry(const ListedFile& file, const FileListForm& form) {
  std::string name = listText(file.name, form);
  std::string text;
  if (characters(name, form) > static_cast<size_t>(kNameColumn)) {
    text = name + lineEnd(form);
    name.clear();
  }
  std::tm date = plat::localTimeOf(file.modified);
  text += padded(name, kNameColumn, form) +
          printed(" %*" PRId64 " %04d-%02d-%02d", kSizeColumn, file.size, date.tm_year + 1900,
                  date.tm_mon + 1, date.tm_mday);
  const std::string indent(kDescriptionColumn, ' ');
  bool first = true;
  for (const std::string& line :
       wrapped(listText(file.description, form), form.width - kDescriptionColumn, form)) {
    text += (first ? std::string(" ") : lineEnd(form) + indent) + line;
    first = false;
  }
  return text + lineEnd(form);
}

std::string totalLine(unsigned long files, int64_t bytes, const FileListForm& form) {
  std::string line = printed(
      plat::trn("Gesamt: %lu Datei, %lld Bytes", "Gesamt: %lu Dateien, %lld Bytes", files), files,
      static_cast<long long>(bytes));
  return lineEnd(form) + listText(line, form) + lineEnd(form);
}

}  // namespace ks
