// The text of a file list for callers: its head, an area header, one entry per file
// (name, size, date and description wrapped to the list's width) and the total line.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace ks {

struct FileListForm {
  int width = 79;     // characters per line
  bool utf8 = false;  // UTF-8 and line feeds; otherwise code page 850 and CR LF
};

// One file as the list shows it: the name as on disk, the description as the index holds it.
struct ListedFile {
  std::string name;
  int64_t size = 0;
  std::time_t modified = 0;
  std::string description;
};

// Text from disk, a description list or the catalog in the list's character set: UTF-8
// is kept for a UTF-8 list and converted for a code page 850 one, other text is code page
// 850; control bytes become blanks.
std::string listText(std::string text, const FileListForm& form);

// The head: the title, the time the list was made and an empty line.
std::string listHead(const std::string& title, const std::tm& made, const FileListForm& form);
// An area's name, its description where it has one, and a rule.
std::string areaHeader(const std::string& name, const std::string& description,
                       const FileListForm& form);
// A name up to 12 characters, then size, date and description on the same line; a
// longer name on a line of its own, the rest below it.
std::string fileEntry(const ListedFile& file, const FileListForm& form);
// An empty line and the count of the files and their bytes.
std::string totalLine(unsigned long files, int64_t bytes, const FileListForm& form);

}  // namespace ks
