// A message catalog (.mo) made byte by byte, without msgfmt's checks: for catalogs that
// msgfmt refuses to compile, as a broken or hostile one may be.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace kstest {

// The .mo bytes (little-endian, no hash table) of the translations, original -> translation.
inline std::string moBytes(const std::map<std::string, std::string>& translations) {
  auto word = [](std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const uint32_t count = static_cast<uint32_t>(translations.size());
  const uint32_t originals = 28, targets = originals + 8 * count;
  uint32_t offset = targets + 8 * count;
  std::string head, originalTable, targetTable, strings;
  for (const auto& entry : translations) {
    for (const std::string* text : {&entry.first, &entry.second}) {
      std::string& table = text == &entry.first ? originalTable : targetTable;
      word(table, static_cast<uint32_t>(text->size()));
      word(table, offset + static_cast<uint32_t>(strings.size()));
      strings += *text + '\0';
    }
  }
  for (uint32_t value : {0x950412DEu, 0u, count, originals, targets, 0u, 0u}) word(head, value);
  return head + originalTable + targetTable + strings;
}

}  // namespace kstest
