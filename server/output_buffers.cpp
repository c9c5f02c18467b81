#include "server/output_buffers.h"

namespace ks {

namespace {
constexpr size_t kBbsEntryCapacity = 2048;
}  // namespace

void BbsListBuffer::add(const std::string& name, const std::string& description) {
  Entry entry{name, description};
  if (entry.name.size() > kBbsEntryCapacity) entry.name.resize(kBbsEntryCapacity);
  size_t room = kBbsEntryCapacity - entry.name.size();
  if (entry.description.size() > room) entry.description.resize(room);
  entries.push_back(std::move(entry));
}

}  // namespace ks
