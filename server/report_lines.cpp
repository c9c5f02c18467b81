#include "server/report_lines.h"

#include <cinttypes>
#include <cstdio>

#include "common/text.h"
#include "platform/code_page.h"

namespace ks {

namespace {
constexpr size_t kNameColumnWidth = 12;
constexpr size_t kPieceLength = 54;
constexpr const char* kContinuation = "                        ";
}  // namespace

std::string tableRow(const std::string& name, const std::string& rest) {
  if (name.size() > kNameColumnWidth)
    return name + "\n" + std::string(kNameColumnWidth, ' ') + rest;
  std::string column = name;
  column.resize(kNameColumnWidth, ' ');
  return column + rest;
}

std::string sizedLine(const std::string& name, int64_t size, const std::string& text) {
  char size9[32];
  std::snprintf(size9, sizeof size9, "%9" PRId64, size);
  return tableRow(plat::toCp850(name), std::string(" ") + size9 + "  " + text + "\n");
}

std::string extraRefusalLine(const std::string& name, const std::string& text) {
  return tableRow(name, "  " + text + "\n");
}

void addDescribedFileLines(ReportBuffer& report, const std::string& name, int64_t size,
                           const std::string& description) {
  std::string rest = plat::toCp850(description);
  bool written = false;
  while (rest.size() > kPieceLength - 1) {
    size_t cut;
    if (rest[kPieceLength - 1] == ' ') {
      cut = kPieceLength;
    } else {
      size_t blank = rest.find_last_of(' ', kPieceLength - 1);
      cut = blank == std::string::npos ? kPieceLength - 1 : blank + 1;
    }
    std::string piece = rest.substr(0, cut);
    trimRight(piece);
    report.add(written ? kContinuation + piece + "\n" : sizedLine(name, size, piece));
    written = true;
    rest.erase(0, cut);
    trimLeft(rest);
  }
  trimRight(rest);
  if (!written)
    report.add(sizedLine(name, size, rest));
  else if (!rest.empty())
    report.add(kContinuation + rest + "\n");
}

}  // namespace ks
