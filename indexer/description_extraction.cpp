#include "indexer/description_extraction.h"

#include <algorithm>
#include <map>
#include <new>
#include <optional>

#include "common/text.h"
#include "indexer/area_tree.h"
#include "indexer/graphics_filter.h"
#include "platform/code_page.h"
#include "platform/folded_listing.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace ks {

void readDescriptionList(FILE* file, std::vector<std::string>& lines) {
  std::string line;
  // Descriptions come from uploaders: the rest of a long line must not become a line.
  plat::LineReader reader(file, kListLineLength);
  while (reader.next(line)) {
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
  if (blank == std::string::npos || blank == 0) return false;
  size_t slash = text.find_last_of("\\/", blank - 1);
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t length = blank - start;
  entry.wholeName.assign(text, start, std::min(length, kLongNameLength));
  entry.name.assign(text, start,
                    std::min(length, slash == std::string::npos ? kPlainNameLength
                                                                : kDirectoryNameLength));
  upperCaseDe(entry.name);
  if (slash != std::string::npos) {
    entry.directory.assign(text, 0, slash + 1);
    upperCaseDe(entry.directory);
    for (char& c : entry.directory)
      if (c == '/') c = '\\';
    entry.description.assign(text, blank + 1, std::string::npos);
    trimBoth(entry.description);
  } else {
    entry.directory.clear();
    size_t column = static_cast<size_t>(settings_.descBegin) - 1;
    if (length > kPlainNameLength) {
      entry.description.assign(text, blank + 1, std::string::npos);
      trimLeft(entry.description);
    } else if (text.size() >= column + 2) {
      entry.description.assign(text, column, std::string::npos);
    } else {
      entry.description.clear();
    }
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

// The names of the files as they are on disk, looked up without regard to case in the
// directory of the entry; at most two listings are kept.
class DiskNames {
 public:
  explicit DiskNames(plat::FileTable& files) : files_(files) {}

  // found: whether the directory holds the file.
  std::string of(const std::string& directoryText, const std::string& written, bool& found) {
    Directory& directory = held(directoryText);
    const std::string* onDisk =
        directory.native.empty() ? nullptr : directory.listing.find(written);
    found = onDisk != nullptr;
    return found ? *onDisk : written;
  }

  // The list file of an area as a native path when it stands in the area's directory and
  // is there, so that it is found in the listing read for the files anyway; otherwise
  // the list file as written.
  std::string listFile(const AreaLine& area) {
    std::string text = area.listFile;
    size_t slash = text.find_last_of("\\/");
    if (slash == std::string::npos) return text;
    auto backslashed = [](std::string path) {
      for (char& c : path)
        if (c == '/') c = '\\';
      return path;
    };
    if (backslashed(text.substr(0, slash + 1)) != backslashed(area.directory)) return text;
    bool found = false;
    std::string name = of(area.directory, text.substr(slash + 1), found);
    if (!found) return text;
    return plat::nativeJoin(held(area.directory).native, name);
  }

 private:
  // Two listings: the area's directory and the subdirectory last named by its list, so
  // that entries alternating between the two never read either again.
  struct Directory {
    std::string text, native;
    plat::FoldedListing listing;
    bool held = false;
  };
  Directory& held(const std::string& text) {
    for (int i = 0; i < 2; ++i) {
      if (directories_[i].held && directories_[i].text == text) {
        lastUsed_ = i;
        return directories_[i];
      }
    }
    lastUsed_ = 1 - lastUsed_;
    Directory& directory = directories_[lastUsed_];
    directory.text = text;
    directory.held = true;
    directory.native = files_.native(text).value_or(std::string());  // empty: nothing to read
    if (!directory.native.empty()) directory.listing.load(directory.native);
    return directory;
  }

  plat::FileTable& files_;
  Directory directories_[2];
  int lastUsed_ = 1;
};

// A directory named in a list that is not absolute lies below the area's directory.
std::string areaRelative(const AreaLine& area, const std::string& directory) {
  bool absolute = directory[0] == '\\' || (directory.size() >= 2 && directory[1] == ':');
  return absolute ? directory : area.directory + directory;
}

// A directory as messages show it: its native path without the final slash.
std::string shownDirectory(std::string native) {
  if (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

// An unquoted directory ends at its first blank, and the rest of its name is taken for the
// list. When the directory so read is not there and the list's name holds a blank, that is
// the likely cause of a list that cannot be opened: say so.
void sayWhenTheDirectoryHadABlank(const AreaLine& area, plat::FileTable& files,
                                  plat::Console& console) {
  if (area.listFile.find(' ') == std::string::npos) return;
  std::optional<std::string> native = files.native(area.directory);
  if (native && plat::realNative(*native)) return;
  console.print(
      plat::tr("  Verzeichnis %s fehlt (ein Verzeichnis mit Leerzeichen steht in \"\")\n"),
      shownDirectory(files.shown(area.directory)).c_str());
}

// Reads the list of an area into lines; false when there is none to read (it cannot be
// opened, or memory ran out).
bool readAreaList(const AreaLine& area, plat::FileTable& files, plat::Console& console,
                  DiskNames& diskNames, std::vector<std::string>& lines) {
  std::string listFile = diskNames.listFile(area);
  FILE* list = files.open(listFile, "r");
  if (!list) {
    console.print("%s ???????\n", files.shown(area.listFile).c_str());
    sayWhenTheDirectoryHadABlank(area, files, console);
    return false;
  }
  console.print("%s\n", files.shown(listFile).c_str());
  try {
    readDescriptionList(list, lines);
  } catch (const std::bad_alloc&) {
    files.close(list);
    std::vector<std::string>().swap(lines);
    console.write(plat::tr("\n\nSpeicherfehler !"));
    return false;
  }
  files.close(list);
  return true;
}

// Subdirectory levels below an area indexed from its directory.
constexpr int kMaxDirectoryDepth = 16;

// An area indexed from its directory: every regular file, described by the list where it
// names the file. Names on disk are names: a subdirectory is read at its native path, never
// at a path made from index text.
class DirectoryArea {
 public:
  DirectoryArea(const AreaLine& area, const AreaRun& run, AreaPaths& paths)
      : area_(area), settings_(run.settings), lists_(run.lists), files_(run.files),
        console_(run.console), writer_(run.writer), paths_(paths), generated_(run.generated),
        native_(run.files.native(area.directory)), tree_(native_.value_or(std::string())) {}

  void describe(const DescriptionExtractor& extractor, const std::vector<std::string>& lines) {
    ListEntry entry;
    extractor.formEntries(lines, [&](std::string& text) {
      if (!extractor.extractEntry(text, entry)) return;
      std::string directory =
          entry.directory.empty() ? area_.directory : areaRelative(area_, entry.directory);
      descriptions_.emplace(foldedName(directory + entry.wholeName), entry.description);
    });
  }

  // Indexes the tree; false when a directory of it could not be read.
  bool index() {
    if (!native_) {
      unreadable(files_.shown(area_.directory));
      return false;
    }
    index(area_.directory, *native_, 0);
    return complete_;
  }

 private:
  void index(const std::string& directoryText, const std::string& native, int depth) {
    std::vector<std::string> names, subdirectories;
    {
      plat::FoldedListing listing;
      if (!listing.load(native)) {
        unreadable(native);
        return;
      }
      names = listing.regularFiles();
      if (area_.subdirectories) subdirectories = listing.subdirectories();
    }
    int32_t number = 0;
    for (const std::string& name : names) {
      std::string path = plat::nativeJoin(native, name);
      if (plat::hasControlByte(name) || leftOut(name) || lists_.holds(path, name) ||
          isGenerated(name, path) ||
          !takes(name, path))
        continue;
      if (number == 0) number = paths_.numberFor(depth == 0 ? std::string() : directoryText);
      auto described = descriptions_.find(foldedName(directoryText + name));
      writer_.addFileEntry(foldedName(name).substr(0, kPlainNameLength), name, number,
                           described == descriptions_.end() ? std::string() : described->second);
    }
    for (const std::string& subdirectory : subdirectories) {
      std::string path = plat::nativeJoin(native, subdirectory);
      if (plat::hasControlByte(subdirectory) || leftOut(subdirectory) ||
          !takes(subdirectory, path))
        continue;
      std::string text = directoryText + subdirectory + "\\";
      if (depth + 1 > kMaxDirectoryDepth) {
        console_.print(
            plat::tr("  %s: mehr als 16 Verzeichnisebenen unter dem Bereich, nicht aufgenommen\n"),
            path.c_str());
        continue;
      }
      if (text.size() >= kPathField) {
        console_.print(plat::tr("  %s: Verzeichnis l\x84nger als 99 Zeichen, nicht aufgenommen\n"),
                       subdirectory.c_str());
        continue;
      }
      index(text, path, depth + 1);
    }
  }

  // Hidden names and those the EXCLUDE lines name: left out without a word, as wanted.
  bool leftOut(const std::string& name) const { return settings_.exclusions.excludes(name); }

  // Whether the file name at the native path is a file the run writes, or a temporary
  // file of one. The path is made absolute only for a name that could be one of them.
  bool isGenerated(const std::string& name, const std::string& path) const {
    for (const std::string& file : generated_) {
      size_t slash = file.rfind('/');
      if (slash == std::string::npos) continue;  // not absolute: the path did not resolve
      if (name.compare(0, file.size() - slash - 1, file, slash + 1) != 0) continue;
      std::string absolute = plat::absoluteNative(path);
      if (absolute.compare(0, file.size(), file) != 0) continue;
      if (absolute.size() == file.size() || absolute.compare(file.size(), 4, ".tmp") == 0)
        return true;
    }
    return false;
  }

  // Whether a name found in the tree (at the native path) goes into the index; says why not.
  bool takes(const std::string& name, const std::string& path) {
    if (!fitsIndexPath(name)) {
      console_.print(plat::tr("  %s: Name mit \"\\\" w\x81rde als Pfad gelesen, nicht aufgenommen\n"),
                     path.c_str());
      return false;
    }
    if (!tree_.holds(path)) {
      console_.print(plat::tr("  %s: Link zeigt aus dem Bereich, nicht aufgenommen\n"), path.c_str());
      return false;
    }
    return true;
  }

  void unreadable(const std::string& shown) {
    console_.print(plat::tr("Err: Ich kann das Verzeichnis %s nicht lesen !?!\n"),
                   shownDirectory(shown).c_str());
    complete_ = false;
  }

  const AreaLine& area_;
  const KsutilSettings& settings_;
  const AreaLists& lists_;
  plat::FileTable& files_;
  plat::Console& console_;
  IndexWriter& writer_;
  AreaPaths& paths_;
  const std::vector<std::string>& generated_;
  std::optional<std::string> native_;  // the area's directory; none when it does not resolve
  AreaTree tree_;
  std::map<std::string, std::string> descriptions_;  // by upper-cased directory and name
  bool complete_ = true;
};

}  // namespace

bool processArea(const AreaLine& area, const AreaRun& run) {
  const KsutilSettings& settings = run.settings;
  plat::FileTable& files = run.files;
  plat::Console& console = run.console;
  IndexWriter& writer = run.writer;
  AreaPaths paths(area, writer);
  std::vector<std::string> lines;
  DescriptionExtractor extractor(settings);
  DiskNames diskNames(files);
  if (area.fromDirectory) {
    // The list only adds descriptions: without it the files are indexed all the same, but
    // the area is not what its line says.
    bool listRead = area.listFile.empty() || readAreaList(area, files, console, diskNames, lines);
    DirectoryArea directoryArea(area, run, paths);
    directoryArea.describe(extractor, lines);
    std::vector<std::string>().swap(lines);
    bool treeRead = directoryArea.index();
    return listRead && treeRead;
  }
  if (!readAreaList(area, files, console, diskNames, lines)) return false;

  ListEntry entry;
  extractor.formEntries(lines, [&](std::string& text) {
    if (!extractor.extractEntry(text, entry)) return;
    if (climbsOut(entry.directory) || climbsOut(entry.wholeName)) {
      console.print(
          plat::tr("  %s: Name mit \"..\" f\x81hrt aus dem Verzeichnis, nicht aufgenommen\n"),
          (entry.directory + entry.wholeName).c_str());
      return;
    }
    if (!entry.directory.empty()) entry.directory = areaRelative(area, entry.directory);
    if (entry.directory.size() >= kPathField) {
      console.print(plat::tr("  %s: Verzeichnis l\x84nger als 99 Zeichen, nicht aufgenommen\n"),
                    entry.name.c_str());
      return;
    }
    bool found = false;
    std::string onDisk = diskNames.of(entry.directory.empty() ? area.directory : entry.directory,
                                      entry.wholeName, found);
    writer.addFileEntry(entry.name, onDisk, paths.numberFor(entry.directory), entry.description,
                        found);
  });
  return true;
}

}  // namespace ks
