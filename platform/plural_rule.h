// The plural rule of a message catalog, as its header names it in gettext's form:
// "Plural-Forms: nplurals=2; plural=(n != 1);". The rule is a C expression of the count n
// (numbers, n, ! * / % + - < <= > >= == != && || ?: and parentheses) that gives the index
// of the form to take.
#pragma once
#include <optional>
#include <string>

namespace plat {

class PluralRule {
 public:
  // gettext's rule when a catalog names none: one form for 1, another for every other count.
  PluralRule() = default;
  // The rule of a catalog header; nothing when the header names no rule or one that is
  // not an expression of the form above (or is longer than any language needs).
  static std::optional<PluralRule> fromHeader(const std::string& header);

  unsigned long forms() const { return forms_; }
  // The index of the form for the count; forms() or more when the rule says so.
  unsigned long index(unsigned long n) const;

 private:
  unsigned long forms_ = 2;
  std::string expression_ = "n != 1";
};

}  // namespace plat
