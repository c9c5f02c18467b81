// Delivery of a file found in the area indexes: access and password, the file on disk,
// its response line (in place, or as a temporary copy for CD areas), logs and report.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "server/index_search.h"
#include "server/output_buffers.h"

namespace ks {

struct ServerRun;

// The three index files of one area kind; a file that could not be opened is nullptr.
struct IndexSet {
  std::string mainName, descName, pathName;
  FILE* main = nullptr;
  FILE* desc = nullptr;
  FILE* path = nullptr;
};

// Reads a main index in large blocks.
class FileMainIndex : public MainIndexReader {
 public:
  explicit FileMainIndex(FILE* file) : file_(file), buffer_(kIndexEntrySize * 8192) {}
  bool next(IndexEntry& entry) override;

 private:
  FILE* file_;
  std::vector<unsigned char> buffer_;
  size_t filled_ = 0, at_ = 0;
};

// Delivers records of the current index set for a server run.
class AreaDelivery : public IndexDeliverer {
 public:
  AreaDelivery(ServerRun& run, const IndexSet& set) : run_(run), set_(set) {}
  DeliveryOutcome deliver(const IndexEntry& entry, const std::string& requestPassword) override;

 private:
  // The path that goes into the response list, after a CD file is copied; empty when the
  // copy failed.
  std::string responsePath(const IndexEntry& entry, const std::string& name,
                           const std::string& fullPath);
  DeliveryOutcome missing(const std::string& fullPath, const std::string& why);

  ServerRun& run_;
  const IndexSet& set_;
};

// The report lines of a delivered file: name, size and the description cut into pieces
// of at most 54 characters at blanks.
void addDescribedFileLines(ReportBuffer& report, const std::string& name, int64_t size,
                           const std::string& description);

}  // namespace ks
