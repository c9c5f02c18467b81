#include "platform/plural_rule.h"

#include <cctype>
#include <cstdlib>

namespace plat {

namespace {

// Far above any language's rule; bounds the work of a hostile catalog.
constexpr size_t kMaxExpressionLength = 256;
constexpr int kMaxNesting = 32;
constexpr unsigned long kMaxForms = 16;

// Evaluates the expression by recursive descent, in C's precedence. Both branches of a
// "?:" are read (so that a fault in either is found); a division by 0 gives 0.
class Evaluator {
 public:
  Evaluator(const std::string& text, unsigned long n) : text_(text), n_(n) {}

  std::optional<unsigned long> run() {
    unsigned long value = conditional();
    skipBlanks();
    if (failed_ || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool take(const char* token) {
    skipBlanks();
    size_t length = std::char_traits<char>::length(token);
    if (text_.compare(at_, length, token) != 0) return false;
    // "<" is not the start of "<=", "!" not of "!=", "=" alone is nothing.
    if (length == 1 && at_ + 1 < text_.size() && text_[at_ + 1] == '=' &&
        std::char_traits<char>::find("<>!", 3, token[0]))
      return false;
    at_ += length;
    return true;
  }

  unsigned long conditional() {
    if (++depth_ > kMaxNesting) failed_ = true;
    if (failed_) return 0;
    unsigned long condition = logicalOr();
    unsigned long value = condition;
    if (take("?")) {
      unsigned long yes = conditional();
      if (!take(":")) failed_ = true;
      unsigned long no = conditional();
      value = condition ? yes : no;
    }
    --depth_;
    return value;
  }
  unsigned long logicalOr() {
    unsigned long value = logicalAnd();
    while (take("||")) value = (logicalAnd() || value) ? 1 : 0;
    return value;
  }
  unsigned long logicalAnd() {
    unsigned long value = equality();
    while (take("&&")) value = (equality() && value) ? 1 : 0;
    return value;
  }
  unsigned long equality() {
    unsigned long value = relation();
    for (;;) {
      if (take("==")) value = value == relation();
      else if (take("!=")) value = value != relation();
      else return value;
    }
  }
  unsigned long relation() {
    unsigned long value = sum();
    for (;;) {
      if (take("<=")) value = value <= sum();
      else if (take(">=")) value = value >= sum();
      else if (take("<")) value = value < sum();
      else if (take(">")) value = value > sum();
      else return value;
    }
  }
  unsigned long sum() {
    unsigned long value = product();
    for (;;) {
      if (take("+")) value += product();
      else if (take("-")) value -= product();
      else return value;
    }
  }
  unsigned long product() {
    unsigned long value = negation();
    for (;;) {
      if (take("*")) {
        value *= negation();
      } else if (take("/")) {
        unsigned long divisor = negation();
        value = divisor ? value / divisor : 0;
      } else if (take("%")) {
        unsigned long divisor = negation();
        value = divisor ? value % divisor : 0;
      } else {
        return value;
      }
    }
  }
  unsigned long negation() {
    if (take("!")) return negation() ? 0 : 1;
    return primary();
  }
  unsigned long primary() {
    if (failed_) return 0;
    if (take("(")) {
      unsigned long value = conditional();
      if (!take(")")) failed_ = true;
      return value;
    }
    if (take("n")) return n_;
    skipBlanks();
    if (at_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      failed_ = true;
      return 0;
    }
    unsigned long value = 0;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
      value = value * 10 + static_cast<unsigned long>(text_[at_++] - '0');
    return value;
  }

  const std::string& text_;
  unsigned long n_;
  size_t at_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

// The value after "name=" up to the next ";" in the Plural-Forms line.
std::optional<std::string> field(const std::string& line, const std::string& name) {
  size_t at = line.find(name + "=");
  if (at == std::string::npos) return std::nullopt;
  at += name.size() + 1;
  size_t end = line.find(';', at);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(at, end - at);
}

}  // namespace

std::optional<PluralRule> PluralRule::fromHeader(const std::string& header) {
  size_t at = header.find("Plural-Forms:");
  if (at == std::string::npos) return std::nullopt;
  std::string line = header.substr(at, header.find('\n', at) - at);
  std::optional<std::string> forms = field(line, "nplurals");
  std::optional<std::string> expression = field(line, "plural");
  if (!forms || !expression || expression->size() > kMaxExpressionLength) return std::nullopt;
  char* end = nullptr;
  unsigned long count = std::strtoul(forms->c_str(), &end, 10);
  if (forms->empty() || *end != '\0' || count < 1 || count > kMaxForms) return std::nullopt;
  if (!Evaluator(*expression, 0).run()) return std::nullopt;
  PluralRule rule;
  rule.forms_ = count;
  rule.expression_ = *expression;
  return rule;
}

unsigned long PluralRule::index(unsigned long n) const {
  return Evaluator(expression_, n).run().value_or(0);
}

}  // namespace plat
