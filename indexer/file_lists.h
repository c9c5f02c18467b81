// The file lists written with an index set: every file indexed, and the files dated
// within the last days. They are written beside their targets while the areas are
// indexed and put in place with the index set, so that a caller gets a whole list.
#pragma once
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/index_files.h"
#include "indexer/file_list.h"
#include "indexer/ksutil_config.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/open_directory.h"

namespace ks {

class FileLists : public IndexListener {
 public:
  FileLists(plat::FileTable& files, const KsutilSettings& settings, std::time_t now);

  // Creates the configured lists; false with the list's name in failed() when one cannot
  // be created.
  bool create();
  // The native paths the lists, their ZIP copies and their temporary files take: a
  // directory area never indexes them.
  const std::vector<std::string>& generated() const { return generated_; }
  // The area whose files follow; its header goes before its first file in each list.
  // Whether any list is written: without one, no area needs its name or description.
  bool writesAny() const { return !lists_.empty(); }
  void beginArea(const std::string& name, const std::string& description);

  void pathAdded(int32_t number, const std::string& directory) override;
  void fileAdded(int32_t pathNumber, const std::string& wholeName, const std::string& description,
                 bool onDisk) override;

  // Ends the lists, puts them on the disk and writes their ZIP copies; false when one
  // failed (named by failed()).
  bool finish();
  // Renames the finished lists into place; false when one failed.
  bool commit();
  const std::string& failed() const { return failed_; }

 private:
  struct List {
    explicit List(plat::FileTable& files) : text(files), zip(files) {}
    plat::FileReplacement text, zip;
    std::string target;
    std::string title;
    std::time_t since = 0;  // files modified before are not listed
    bool headerPending = false;
    unsigned long files = 0;
    int64_t bytes = 0;
  };

  bool createList(List& list);
  void write(List& list, const std::string& text);
  bool finishList(List& list);

  plat::FileTable& files_;
  const KsutilSettings& settings_;
  FileListForm form_;
  std::time_t now_;
  std::vector<std::unique_ptr<List>> lists_;
  std::vector<std::string> generated_;
  std::vector<std::string> directories_;  // native, by path number
  plat::OpenDirectory open_;              // the directory of the last file
  int32_t openNumber_ = 0;
  std::string areaName_, areaDescription_;
  std::string failed_;
};

// The name of an area in the lists: the last directory of its path.
std::string areaName(const plat::FileTable& files, const std::string& directory);
// The first line of the area directory's DIR.BBS (found without regard to case), which
// describes the area; empty when there is none.
std::string areaDescription(plat::FileTable& files, const std::string& directory);

// The name of a list's ZIP copy: the list's name with its extension, if any, replaced by
// ".zip" (".ZIP" when the name is written in capitals).
std::string zipName(const std::string& listName);

}  // namespace ks
