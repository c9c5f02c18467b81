// A Unix file name pattern, as a shell reads it, compared without regard to case: "*" any
// run of characters, "?" one character, "[...]" one character of a set ("[!...]" or
// "[^...]" one not in it, "a-z" a range), "\" takes the next character as it stands.
// Pattern and name are folded as file names are (foldFileName): UTF-8 and code page 850
// names alike, a character being one UTF-8 character of the fold.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace plat {

// A name in the form the pattern compares: the code points of its fold.
std::u32string foldedCharacters(const std::string& name);

class UnixPattern {
 public:
  explicit UnixPattern(const std::string& pattern);
  bool matches(const std::string& name) const { return matchesFolded(foldedCharacters(name)); }
  // The name as foldedCharacters gives it: for many patterns compared with one name. Time
  // at most the name's length times the pattern's.
  bool matchesFolded(const std::u32string& name) const;

 private:
  enum class Kind { Character, Any, Star, Set };
  struct Token {
    Kind kind = Kind::Character;
    char32_t character = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // of a set, bounds included
    bool accepts(char32_t c) const;
  };
  // Reads a set from after its "[": false when it has no closing "]".
  static bool readSet(const std::u32string& pattern, size_t& at, Token& set);

  std::vector<Token> tokens_;
};

}  // namespace plat
