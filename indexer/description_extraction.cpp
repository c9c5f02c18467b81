#include "indexer/description_extraction.h"

#include <new>

#include "common/text.h"
#include "indexer/graphics_filter.h"
#include "platform/text_file.h"

namespace ks {

void readDescriptionList(FILE* file, std::vector<std::string>& lines) {
  std::string line;
  // Descriptions come from uploaders: the rest of a long line must not become a line.
  while (plat::readLineCut(file, line, kListLineLength)) {
    size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    trimRight(line);
    if (line.empty()) continue;
    if (line.size() >= 2 && line[0] == '-' && static_cast<unsigned char>(line[1]) == 0xEB) continue;
    lines.push_back(std::move(line));
  }
}

DescriptionExtractor::DescriptionExtractor(const KsutilSettings& settings) : settings_(settings) {
  for (char c : settings.continuation) member_[static_cast<unsigned char>(c)] = true;
}

void DescriptionExtractor::stripContinuation(std::string& line) const {
  line[0] = ' ';
  trimLeft(line);
  for (char member : settings_.continuation) {
    if (!line.empty() && line[0] == member) {
      line[0] = ' ';
      trimLeft(line);
    }
  }
  if (settings_.graphicsFilter) graphicsFilter(line);
}

void DescriptionExtractor::formEntries(const std::vector<std::string>& lines,
                                       const std::function<void(std::string&)>& emit) const {
  std::string entry;
  std::string continued;
  bool haveEntry = false;
  bool overflow = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (isContinuation(lines[i])) {
      if (!haveEntry) continue;
      continued = lines[i];
      stripContinuation(continued);
      if (!overflow && entry.size() + continued.size() <= kContinuedLength) {
        entry += ' ';
        entry += continued;
      } else {
        overflow = true;
      }
    } else {
      entry = lines[i];
      haveEntry = true;
    }
    bool complete = i + 1 == lines.size() || !isContinuation(lines[i + 1]);
    if (complete && haveEntry) {
      emit(entry);
      entry.clear();
      overflow = false;
    }
  }
}

bool DescriptionExtractor::extractEntry(std::string& text, ListEntry& entry) const {
  // Descriptions come from uploaders and reach every caller who requests the file.
  replaceControlBytes(text);
  trimRight(text);
  size_t blank = text.find(' ');
  if (blank == std::string::npos) return false;
  std::string token = text.substr(0, blank);
  upperCaseDe(token);
  size_t slash = token.rfind('\\');
  if (slash != std::string::npos) {
    entry.name = token.substr(slash + 1, kDirectoryNameLength);
    entry.directory = token.substr(0, slash + 1);
    entry.description = text.substr(blank + 1);
    trimBoth(entry.description);
  } else {
    entry.name = token.substr(0, kPlainNameLength);
    entry.directory.clear();
    size_t column = static_cast<size_t>(settings_.descBegin) - 1;
    if (text.size() >= column + 2)
      entry.description = text.substr(column);
    else
      entry.description.clear();
  }
  if (entry.name.empty()) return false;
  if (settings_.graphicsFilter) graphicsFilter(entry.description);
  return true;
}

namespace {

// Path entries of one area: the area's own, and one per run of entries naming the same
// subdirectory.
class AreaPaths {
 public:
  AreaPaths(const AreaLine& area, IndexWriter& writer)
      : area_(area),
        writer_(writer),
        areaNumber_(writer.addPathEntry(area.directory, area.password, area.accessLevel)),
        current_(areaNumber_) {}

  int32_t numberFor(const std::string& directory) {
    if (directory.empty()) return areaNumber_;
    if (!haveSubdirectory_ || directory != subdirectory_) {
      current_ = writer_.addPathEntry(directory, area_.password, area_.accessLevel);
      subdirectory_ = directory;
      haveSubdirectory_ = true;
    }
    return current_;
  }

 private:
  const AreaLine& area_;
  IndexWriter& writer_;
  int32_t areaNumber_;
  int32_t current_;
  std::string subdirectory_;
  bool haveSubdirectory_ = false;
};

}  // namespace

void processArea(const AreaLine& area, const KsutilSettings& settings, plat::FileTable& files,
                 plat::Console& console, IndexWriter& writer) {
  AreaPaths paths(area, writer);
  FILE* list = files.open(area.listFile, "r");
  if (!list) {
    console.print("%s ???????\n", files.shown(area.listFile).c_str());
    return;
  }
  console.print("%s\n", files.shown(area.listFile).c_str());
  std::vector<std::string> lines;
  try {
    readDescriptionList(list, lines);
  } catch (const std::bad_alloc&) {
    files.close(list);
    std::vector<std::string>().swap(lines);
    console.write("\n\nSpeicherfehler !");
    return;
  }
  files.close(list);

  DescriptionExtractor extractor(settings);
  ListEntry entry;
  extractor.formEntries(lines, [&](std::string& text) {
    if (!extractor.extractEntry(text, entry)) return;
    if (entry.directory.size() >= kPathField) {
      console.print("  %s: Verzeichnis l\x84nger als 99 Zeichen, nicht aufgenommen\n",
                    entry.name.c_str());
      return;
    }
    if (climbsOut(entry.directory) || climbsOut(entry.name)) {
      console.print("  %s: Name mit \"..\" f\x81hrt aus dem Verzeichnis, nicht aufgenommen\n",
                    (entry.directory + entry.name).c_str());
      return;
    }
    writer.addFileEntry(entry.name, paths.numberFor(entry.directory), entry.description);
  });
}

}  // namespace ks
