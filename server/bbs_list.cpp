#include "server/bbs_list.h"

#include <algorithm>
#include <cctype>

#include "platform/code_page.h"
#include "platform/translation.h"
#include "server/new_file.h"
#include "server/tic_file.h"

namespace ks {

namespace {

constexpr const char* kPacketExtension = ".pkt";
constexpr const char* kBbsExtension = ".bbs";
constexpr size_t kExtensionLength = 4;  // ".pkt", ".bbs"
constexpr size_t kNameColumn = 12;
constexpr const char* kContinuationIndent = "                               ";  // 31 blanks

bool endsWithPacketExtension(const std::string& path) {
  if (path.size() < kExtensionLength) return false;
  std::string tail = path.substr(path.size() - kExtensionLength);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == kPacketExtension;
}

// The list's name on the given attempt: its own first, then with the end of the base
// name replaced by the attempt number (12345678.bbs, 12345671.bbs, 12345672.bbs, ...).
std::string candidateName(const std::string& wanted, int attempt) {
  if (attempt == 0) return wanted;
  std::string stem = wanted.substr(0, wanted.size() - kExtensionLength);
  size_t base = stem.find_last_of("\\/:");
  base = base == std::string::npos ? 0 : base + 1;
  std::string number = std::to_string(attempt);
  size_t keep = stem.size() - base > number.size() ? stem.size() - number.size() : stem.size();
  return stem.substr(0, keep) + number + kBbsExtension;
}

std::string listText(const BbsListBuffer& list) {
  std::string text;
  for (const BbsListBuffer::Entry& entry : list.entries) {
    std::vector<std::string> pieces = splitDescription(oneLine(plat::toCp850(entry.description)));
    std::string name = oneLine(plat::toCp850(entry.name));
    if (name.size() < kNameColumn) name.resize(kNameColumn, ' ');
    text += name + " " + pieces.front() + "\r\n";
    for (size_t i = 1; i < pieces.size(); ++i) text += kContinuationIndent + pieces[i] + "\r\n";
  }
  return text;
}

void reportBbsFailure(const RunIo& io, const std::string& path) {
  reportNotCreated(io.console, io.log, io.files.shown(path), plat::trMark("BBS-File"),
                   LogClass::NoBbsList);
}

}  // namespace

std::string bbsListPathFor(const std::string& packetPath) {
  if (!endsWithPacketExtension(packetPath)) return packetPath + kBbsExtension;
  return packetPath.substr(0, packetPath.size() - kExtensionLength) + kBbsExtension;
}

void addBbsListResponseLine(ResponseList& responses, const CallerRecord& caller,
                            const plat::FileTable& files, const std::string& packetPath) {
  if (caller.bbsSwitch != kSwitchOn) return;
  responses.add(Listing::Temporary, files.absolute(bbsListPathFor(packetPath)));
}

void writeBbsList(const RunIo& io, const CallerRecord& caller, const std::string& packetPath,
                  const BbsListBuffer& list, ResponseList& responses) {
  if (caller.bbsSwitch != kSwitchOn) return;
  std::string wanted = bbsListPathFor(packetPath);
  std::string listed = io.files.absolute(wanted);
  std::string path;
  FILE* file = createNewFile(
      io.files, [&](int attempt) { return candidateName(wanted, attempt); }, path);
  if (!file || !finishNewFile(io.files, file, path, listText(list))) {
    reportBbsFailure(io, path);
    responses.remove(listed);
    return;
  }
  io.log.write(io.files.shown(path), LogClass::SentBbsList);
  responses.rename(listed, io.files.absolute(path));
}

}  // namespace ks
