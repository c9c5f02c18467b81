// Delivery of a file found in the area indexes: access and password, the file on disk,
// its response line (in place, or as a temporary copy for CD areas), logs and report.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/names.h"
#include "server/activity_log.h"
#include "server/index_search.h"
#include "server/sent_file_output.h"
#include "server/server_config.h"

namespace ks {

// An index a set cannot deliver without: its file error number, its path and keyword.
struct MissingIndex {
  FileError number;
  std::string path;
  const char* keyword = "";
};

// The three index files of one area kind; a file that could not be opened is nullptr.
struct IndexSet {
  std::string mainName, descName, pathName, longName;
  FILE* main = nullptr;
  FILE* desc = nullptr;
  FILE* path = nullptr;
  FILE* longFile = nullptr;  // the long-name index; nullptr for a set without one
  LongNameReader longNames;  // usable when the file fits the main index
  // Checked when the set is opened: the path or description index missing. The first file
  // to deliver from the set then ends the run.
  std::optional<MissingIndex> missing;
};

// Reads a main index in blocks that grow from a few records to 8,192 as the index goes
// on: a small index costs a page, a large one large reads.
class FileMainIndex : public MainIndexReader {
 public:
  explicit FileMainIndex(FILE* file) : file_(file) {}
  bool next(IndexEntry& entry) override;
  const unsigned char* nextRaw() override;
  size_t nextBlock(const unsigned char*& records) override;
  bool read(uint32_t record, IndexEntry& entry) override;

 private:
  FILE* file_;
  std::vector<unsigned char> buffer_;
  size_t filled_ = 0, at_ = 0;
};

// Delivers records of the current index set to a caller of the given class; a set without
// its path or description index delivers nothing (IndexMissing) and the run ends. CD files are copied into TEMPDIR
// (a clash into a directory of a new name) and listed as the mailer kind allows; so are, as
// links, files with a blank in their path for binkd.
class AreaDelivery : public IndexDeliverer {
 public:
  AreaDelivery(const SentFileOutput& out, const ServerConfig& cfg, NameGenerator& names,
               int callerClass, const IndexSet& set)
      : out_(out), cfg_(cfg), names_(names), callerClass_(callerClass), set_(set) {}
  DeliveryOutcome deliver(const IndexEntry& entry, const std::string& requestPassword) override;
  DeliveryOutcome deliver(const IndexEntry& entry, const std::string& wholeName, bool lookup,
                          const std::string& requestPassword) override;

 private:
  // name: the file's name, as on disk when direct is set (the file is then opened directly
  // in its directory), otherwise looked up without regard to case.
  DeliveryOutcome deliverNamed(const IndexEntry& entry, const std::string& name, bool direct,
                               const std::string& requestPassword);
  // The directory of the path entry as a native path, resolved once per run and area; none
  // when it cannot be resolved.
  const std::optional<std::string>& nativeDirectory(int32_t pathNumber,
                                                    const std::string& directory);
  // The native path of the file: the directory of the path entry and the name as on disk;
  // none when the directory cannot be resolved.
  std::optional<std::string> directPath(int32_t pathNumber, const std::string& directory,
                                        const std::string& name);
  // Whether the file goes out from TEMPDIR: a CD file as a copy; in binkd mode a file whose
  // path has a blank, which binkd cannot be given, as a link.
  bool throughTempDir(const IndexEntry& entry, const std::string& absolute) const;
  // The path that goes into the response list: the file itself, or its copy or link in
  // TEMPDIR under the name given, which is temporary; none when that could not be made.
  std::optional<std::string> responsePath(const IndexEntry& entry, const std::string& name,
                                          const std::string& native, const std::string& absolute);
  DeliveryOutcome missing(const std::string& shown, const std::string& why);

  SentFileOutput out_;
  const ServerConfig& cfg_;
  NameGenerator& names_;
  int callerClass_;
  const IndexSet& set_;
  std::map<int32_t, std::optional<std::string>> directories_;  // native directory per path entry
};

}  // namespace ks
