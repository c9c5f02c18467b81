#include "server/stage_files.h"

#include <cinttypes>
#include <cstdio>

#include "common/text.h"
#include "platform/code_page.h"
#include "server/output_buffers.h"
#include "server/server_run.h"

namespace ks {

namespace {
constexpr size_t kNameColumnWidth = 12;
}  // namespace

std::string nameColumn(const std::string& name) {
  std::string column = name;
  if (column.size() < kNameColumnWidth) column.resize(kNameColumnWidth, ' ');
  return column;
}

std::string sizedLine(const std::string& name, int64_t size, const std::string& text) {
  char size9[32];
  std::snprintf(size9, sizeof size9, "%9" PRId64, size);
  return nameColumn(name) + " " + size9 + "  " + text + "\n";
}

std::string extraRefusalLine(const std::string& name, const std::string& text) {
  return nameColumn(name) + "  " + text + "\n";
}

const char* whyNotListable(const ServerConfig& cfg, const std::string& absolutePath) {
  if (plat::hasControlByte(absolutePath)) return kControlByteInPath;
  if (cfg.mailerKind == kMailerBinkd && absolutePath.find(' ') != std::string::npos)
    return kBinkdCannotList;
  return nullptr;
}

bool readableFile(ServerRun& run, const std::string& path, plat::FileInfo& info) {
  FILE* file = run.files.open(path, "rb");
  if (!file) return false;
  bool regular = plat::regularOpenFile(file, info);
  run.files.close(file);
  return regular;
}

void reportMissingFile(ServerRun& run, const std::string& path, const std::string& why) {
  reportMissingShown(run, run.files.shown(path), why);
}

void reportMissingShown(ServerRun& run, const std::string& path, const std::string& why) {
  std::string shown = path;
  replaceControlBytes(shown);  // a name on disk may hold any byte
  run.console.print("\nErr:     File %s nicht vorhanden !\n", shown.c_str());
  run.log.write(why.empty() ? shown : shown + " " + why, LogClass::Missing);
}

void cutAnsweredText(RequestEntry& entry) {
  size_t mark = entry.text.find(" !");
  if (mark == std::string::npos) mark = entry.text.find(' ');
  if (mark != std::string::npos) entry.text.resize(mark);
}

}  // namespace ks
