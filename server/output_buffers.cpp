#include "server/output_buffers.h"

#include "platform/code_page.h"
#include "server/server_config.h"

namespace ks {

namespace {
constexpr size_t kBbsEntryCapacity = 2048;
}  // namespace

bool ResponseBuffer::add(std::string line) {
  size_t end = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.size();
  if (plat::hasControlByte(line.substr(0, end))) return false;
  lines.push_back(std::move(line));
  return true;
}

void BbsListBuffer::add(const std::string& name, const std::string& description) {
  Entry entry{name, description};
  if (entry.name.size() > kBbsEntryCapacity) entry.name.resize(kBbsEntryCapacity);
  size_t room = kBbsEntryCapacity - entry.name.size();
  if (entry.description.size() > room) entry.description.resize(room);
  entries.push_back(std::move(entry));
}

const char* temporaryFileMark(const ServerConfig& cfg) {
  return cfg.mailerKind == kMailerBinkd ? "-" : "^";
}

const char* keptFileMark(const ServerConfig& cfg) {
  return cfg.mailerKind == kMailerXenia || cfg.mailerKind == kMailerBinkd ? "+" : "";
}

}  // namespace ks
