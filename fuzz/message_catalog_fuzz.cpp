// A message catalog as the programs read it: a found translation must be safe to use as the
// format of the German text it replaces.
#include "fuzz/fuzz_input.h"
#include "platform/message_catalog.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto catalog = plat::MessageCatalog::fromBytes(kfuzz::text(data, size));
  if (!catalog) return 0;
  const char* texts[] = {"", "Sende", "Pr\x81" "fe Zeile %d", "%-12s %s", "100%%"};
  for (const char* text : texts) {
    const char* found = catalog->find(text);
    if (found && plat::formatConversions(found) != plat::formatConversions(text)) std::abort();
  }
  return 0;
}
