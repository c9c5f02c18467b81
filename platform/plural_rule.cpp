#include "platform/plural_rule.h"

#include <cctype>
#include <cstdlib>

namespace plat {

namespace {

// Far above any language's rule; bounds the work of a hostile catalog.
constexpr size_t kMaxExpressionLength = 256;
constexpr int kMaxNesting = 32;
constexpr unsigned long kMaxForms = 16;

struct BinaryOperator {
  const char* token;
  int level;  // the higher, the tighter it binds
  unsigned long (*apply)(unsigned long, unsigned long);
};

// C's binary operators of a plural rule; a division by 0 gives 0.
const BinaryOperator kOperators[] = {
    {"||", 1, [](unsigned long a, unsigned long b) { return a || b ? 1ul : 0ul; }},
    {"&&", 2, [](unsigned long a, unsigned long b) { return a && b ? 1ul : 0ul; }},
    {"==", 3, [](unsigned long a, unsigned long b) { return a == b ? 1ul : 0ul; }},
    {"!=", 3, [](unsigned long a, unsigned long b) { return a != b ? 1ul : 0ul; }},
    {"<=", 4, [](unsigned long a, unsigned long b) { return a <= b ? 1ul : 0ul; }},
    {">=", 4, [](unsigned long a, unsigned long b) { return a >= b ? 1ul : 0ul; }},
    {"<", 4, [](unsigned long a, unsigned long b) { return a < b ? 1ul : 0ul; }},
    {">", 4, [](unsigned long a, unsigned long b) { return a > b ? 1ul : 0ul; }},
    {"+", 5, [](unsigned long a, unsigned long b) { return a + b; }},
    {"-", 5, [](unsigned long a, unsigned long b) { return a - b; }},
    {"*", 6, [](unsigned long a, unsigned long b) { return a * b; }},
    {"/", 6, [](unsigned long a, unsigned long b) { return b ? a / b : 0ul; }},
    {"%", 6, [](unsigned long a, unsigned long b) { return b ? a % b : 0ul; }},
};
constexpr int kLoosestLevel = 1;
constexpr int kTightestLevel = 6;

// Evaluates the expression by recursive descent, in C's precedence. Both branches of a
// "?:" are read, so that a fault in either is found.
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
    unsigned long condition = binary(kLoosestLevel);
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
  // The operators of one precedence level and above, left to right.
  unsigned long binary(int level) {
    if (level > kTightestLevel) return negation();
    unsigned long value = binary(level + 1);
    while (const BinaryOperator* op = takeOperator(level))
      value = op->apply(value, binary(level + 1));
    return value;
  }
  const BinaryOperator* takeOperator(int level) {
    for (const BinaryOperator& op : kOperators)
      if (op.level == level && take(op.token)) return &op;
    return nullptr;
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
