// The growing outputs of a request run besides the response list: report text and the
// delivered files for the BBS list.
#pragma once
#include <string>
#include <vector>

namespace ks {

// Fragments of the report text; the text is all fragments joined in order.
struct ReportBuffer {
  std::vector<std::string> fragments;
  void add(std::string text) { fragments.push_back(std::move(text)); }
  std::string text() const {
    std::string all;
    for (const std::string& f : fragments) all += f;
    return all;
  }
};

// Files delivered in this run, in delivery order, for the BBS list.
struct BbsListBuffer {
  struct Entry {
    std::string name;         // without directory
    std::string description;  // name and description together hold at most 2048 bytes
  };
  std::vector<Entry> entries;
  void add(const std::string& name, const std::string& description);
};

}  // namespace ks
