// A message catalog in the form the gettext tools compile (.mo): the translations of the
// programs' texts into one language. The texts inside the programs are code page 850; a
// catalog holds UTF-8, so both sides are converted once when it is read.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/plural_rule.h"

namespace plat {

class MessageCatalog {
 public:
  // The catalog in the bytes of a .mo file; nothing when they are not one.
  static std::optional<MessageCatalog> fromBytes(const std::string& bytes);
  // The catalog in the file; nothing when it cannot be read, is no regular file (a pipe
  // is never waited for) or is not a catalog.
  static std::optional<MessageCatalog> load(const std::string& path);

  // The translation of the text, or null when the catalog has none.
  const char* find(const char* text) const;
  // The translation of the text for the count, by the catalog's plural rule; null when
  // the catalog has no such form of it.
  const char* find(const char* text, unsigned long count) const;
  size_t size() const { return translations_.size(); }

 private:
  // The original in code page 850, its translation (forms apart by zero bytes) in UTF-8.
  void add(const std::string& original, const std::string& utf8Translation);

  // The forms of each translation: one, or one per plural form.
  std::unordered_map<std::string, std::vector<std::string>> translations_;
  PluralRule plural_;
};

// The conversions of a printf format ("%-12s", "%d" ...) in their order, and a directive
// the text ends in ("%", "%-"): a translation with other conversions would read its
// arguments wrongly, one that ends in a directive would print nothing at all.
std::string formatConversions(const std::string& format);

}  // namespace plat
