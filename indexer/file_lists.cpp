#include "indexer/file_lists.h"

#include <cstdio>

#include "common/text.h"
#include "indexer/zip_copy.h"
#include "platform/clock.h"
#include "platform/translation.h"

namespace ks {

namespace {

constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;
// The area description file as DOS and Linux file bases name it; looked for by these two
// names only, so that no area directory is read (and kept) for it.
const char* const kAreaDescriptionFiles[] = {"DIR.BBS", "dir.bbs"};
constexpr size_t kAreaDescriptionLength = 200;

// The last component of a path text or native path.
std::string baseName(const std::string& path) {
  size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The title of the new-files list, which says its period.
std::string newFilesTitle(int days) {
  char title[160];
  std::snprintf(title, sizeof title,
                plat::trn("Neue Dateien der letzten %d Tages", "Neue Dateien der letzten %d Tage",
                          static_cast<unsigned long>(days)),
                days);
  return title;
}

}  // namespace

std::string areaName(const plat::FileTable& files, const std::string& directory) {
  std::string path = files.shown(directory);
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return baseName(path);
}

std::string areaDescription(plat::FileTable& files, const std::string& directory) {
  std::optional<std::string> native = files.native(directory);
  if (!native) return std::string();
  FILE* file = nullptr;
  for (const char* name : kAreaDescriptionFiles)
    if ((file = plat::openNative(plat::nativeJoin(*native, name), "r"))) break;
  if (!file) return std::string();
  char line[kAreaDescriptionLength + 1];
  std::string description = std::fgets(line, sizeof line, file) ? line : "";
  std::fclose(file);
  size_t end = description.find_first_of("\r\n");
  if (end != std::string::npos) description.erase(end);
  trimBoth(description);
  return description;
}

std::string zipName(const std::string& listName) {
  std::string base = baseName(listName);
  size_t dot = base.rfind('.');
  std::string stem = listName.substr(0, listName.size() - base.size() +
                                            (dot == std::string::npos ? base.size() : dot));
  bool capitals = base.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
  std::string zip = stem + (capitals ? ".ZIP" : ".zip");
  // A list named like its copy keeps its name whole: the copy gets one of its own.
  return zip == listName ? listName + (capitals ? ".ZIP" : ".zip") : zip;
}

FileLists::FileLists(plat::FileTable& files, const KsutilSettings& settings, std::time_t now)
    : files_(files), settings_(settings), now_(now) {
  form_.width = settings.listWidth;
  form_.utf8 = settings.listUtf8;
  if (!settings.allFilesList.empty()) {
    lists_.push_back(std::make_unique<List>(files));
    lists_.back()->target = settings.allFilesList;
    lists_.back()->title = plat::tr("Alle Dateien");
  }
  if (!settings.newFilesList.empty()) {
    lists_.push_back(std::make_unique<List>(files));
    List& list = *lists_.back();
    list.target = settings.newFilesList;
    list.title = newFilesTitle(settings.newFilesDays);
    list.since = now - settings.newFilesDays * kSecondsPerDay;
  }
}

bool FileLists::createList(List& list) {
  if (!list.text.create(list.target)) {
    failed_ = list.target;
    return false;
  }
  generated_.push_back(files_.absolute(list.target));
  generated_.push_back(plat::absoluteNative(list.text.temporary()));
  if (settings_.listZip) {
    std::string zip = zipName(list.target);
    if (!list.zip.create(zip)) {
      failed_ = zip;
      return false;
    }
    generated_.push_back(files_.absolute(zip));
    generated_.push_back(plat::absoluteNative(list.zip.temporary()));
  }
  write(list, listHead(list.title, plat::localTimeOf(now_), form_));
  return true;
}

bool FileLists::create() {
  for (auto& list : lists_)
    if (!createList(*list)) return false;
  return true;
}

void FileLists::write(List& list, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), list.text.file());
}

void FileLists::beginArea(const std::string& name, const std::string& description) {
  areaName_ = name;
  areaDescription_ = description;
  for (auto& list : lists_) list->headerPending = true;
}

void FileLists::pathAdded(int32_t number, const std::string& directory) {
  if (lists_.empty()) return;
  if (directories_.size() < static_cast<size_t>(number)) directories_.resize(number);
  directories_[number - 1] = files_.native(directory).value_or(std::string());
}

void FileLists::fileAdded(int32_t pathNumber, const std::string& wholeName,
                          const std::string& description, bool onDisk) {
  if (lists_.empty() || !onDisk || pathNumber < 1 ||
      static_cast<size_t>(pathNumber) > directories_.size())
    return;
  if (pathNumber != openNumber_) {
    openNumber_ = pathNumber;
    const std::string& directory = directories_[pathNumber - 1];
    if (directory.empty() || !open_.open(directory)) open_.close();
  }
  plat::FileInfo info;
  if (!open_.stat(wholeName, info) || !info.isRegular) return;
  ListedFile file{wholeName, info.size, info.modified, description};
  std::string entry;
  for (auto& list : lists_) {
    if (info.modified < list->since) continue;
    if (list->headerPending) write(*list, areaHeader(areaName_, areaDescription_, form_));
    list->headerPending = false;
    if (entry.empty()) entry = fileEntry(file, form_);
    write(*list, entry);
    ++list->files;
    list->bytes += info.size;
  }
}

bool FileLists::finishList(List& list) {
  write(list, totalLine(list.files, list.bytes, form_));
  if (!list.text.finish()) {
    failed_ = list.target;
    return false;
  }
  if (!settings_.listZip) return true;
  if (!list.zip.finish() || !writeZipCopy(list.zip.temporary(), list.text.temporary(),
                                          baseName(files_.shown(list.target)), now_)) {
    failed_ = list.zip.target();
    return false;
  }
  return true;
}

bool FileLists::finish() {
  for (auto& list : lists_)
    if (!finishList(*list)) return false;
  return true;
}

bool FileLists::commit() {
  for (auto& list : lists_) {
    if (!list->text.commit()) {
      failed_ = list->target;
      return false;
    }
    if (settings_.listZip && !list->zip.commit()) {
      failed_ = list->zip.target();
      return false;
    }
  }
  return true;
}

}  // namespace ks
