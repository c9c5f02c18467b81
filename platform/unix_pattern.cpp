#include "platform/unix_pattern.h"

#include <algorithm>

#include "platform/code_page.h"

namespace plat {

namespace {

// The number of continuation bytes after a UTF-8 lead byte; the fold is valid UTF-8.
size_t followers(unsigned char lead) {
  if (lead >= 0xF0) return 3;
  if (lead >= 0xE0) return 2;
  if (lead >= 0xC0) return 1;
  return 0;
}

constexpr unsigned char kContinuationBits = 0x3F;

std::u32string decodeUtf8(const std::string& text) {
  std::u32string characters;
  characters.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t count = std::min(followers(lead), text.size() - i - 1);
    char32_t c = count == 0 ? lead : lead & (0x3F >> count);
    for (size_t k = 1; k <= count; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & kContinuationBits);
    characters.push_back(c);
    i += count + 1;
  }
  return characters;
}

}  // namespace

std::u32string foldedCharacters(const std::string& name) {
  return decodeUtf8(foldFileName(name));
}

bool UnixPattern::Token::accepts(char32_t c) const {
  switch (kind) {
    case Kind::Character:
      return c == character;
    case Kind::Any:
      return true;
    case Kind::Set:
      for (const auto& range : ranges)
        if (c >= range.first && c <= range.second) return !negated;
      return negated;
    case Kind::Star:
      break;
  }
  return false;
}

bool UnixPattern::readSet(const std::u32string& pattern, size_t& at, Token& set) {
  size_t i = at;
  if (i < pattern.size() && (pattern[i] == U'!' || pattern[i] == U'^')) {
    set.negated = true;
    ++i;
  }
  bool first = true;
  while (i < pattern.size() && (first || pattern[i] != U']')) {
    first = false;
    if (pattern[i] == U'\\' && i + 1 < pattern.size()) ++i;
    char32_t low = pattern[i++];
    char32_t high = low;
    if (i + 1 < pattern.size() && pattern[i] == U'-' && pattern[i + 1] != U']') {
      i += pattern[i + 1] == U'\\' && i + 2 < pattern.size() ? 2 : 1;
      high = pattern[i++];
    }
    set.ranges.emplace_back(low, high);
  }
  if (i >= pattern.size()) return false;
  at = i + 1;
  return true;
}

UnixPattern::UnixPattern(const std::string& pattern) {
  std::u32string text = foldedCharacters(pattern);
  for (size_t i = 0; i < text.size();) {
    Token token;
    token.kind = Kind::Character;
    char32_t c = text[i++];
    if (c == U'*') {
      if (!tokens_.empty() && tokens_.back().kind == Kind::Star) continue;
      token.kind = Kind::Star;
    } else if (c == U'?') {
      token.kind = Kind::Any;
    } else if (c == U'[') {
      Token set;
      set.kind = Kind::Set;
      size_t after = i;
      if (readSet(text, after, set)) {
        tokens_.push_back(std::move(set));
        i = after;
        continue;
      }
      token.character = c;  // an unclosed "[" is itself
    } else if (c == U'\\' && i < text.size()) {
      token.character = text[i++];
    } else {
      token.character = c;
    }
    tokens_.push_back(std::move(token));
  }
}

bool UnixPattern::matchesFolded(const std::u32string& name) const {
  // A star first takes nothing; on a mismatch the last star takes one character more.
  // Every other token takes exactly one character, so no earlier star needs to be tried.
  size_t token = 0, at = 0;
  size_t afterStar = tokens_.size() + 1, starAt = 0;
  while (at < name.size()) {
    if (token < tokens_.size() && tokens_[token].kind == Kind::Star) {
      afterStar = ++token;
      starAt = at;
    } else if (token < tokens_.size() && tokens_[token].accepts(name[at])) {
      ++token;
      ++at;
    } else if (afterStar <= tokens_.size()) {
      token = afterStar;
      at = ++starAt;
    } else {
      return false;
    }
  }
  while (token < tokens_.size() && tokens_[token].kind == Kind::Star) ++token;
  return token == tokens_.size();
}

}  // namespace plat
