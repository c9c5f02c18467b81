// The three growing outputs of a request run: response list lines, report text and the
// delivered files for the BBS list.
#pragma once
#include <string>
#include <vector>

namespace ks {

// Lines for the response list, each ending in "\n". A line beginning with "@" is the
// placeholder of the report packet; "^" / "-" mark a file made for this call only, "+"
// a file to send and keep.
struct ResponseBuffer {
  std::vector<std::string> lines;
  // Adds the line unless its path holds a control byte: a line feed in a file name would
  // give the mailer lines of the name's choosing. False when the line was refused.
  bool add(std::string line);
};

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

struct ServerConfig;

constexpr int kMailerXenia = 2;
constexpr int kMailerBinkd = 9;

// Marks of the response lines: a file made for this call only (to be deleted once sent)
// gets "-" for binkd (mailer kind 9) and "^" otherwise; an existing file that stays gets
// "+" for XENIA and binkd and no mark otherwise.
const char* temporaryFileMark(const ServerConfig& cfg);
const char* keptFileMark(const ServerConfig& cfg);

}  // namespace ks
