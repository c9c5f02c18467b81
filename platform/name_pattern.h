// A file name pattern ("*" any run of bytes, "?" exactly one byte) prepared once and then
// matched against many names in time proportional to the name's length: the pattern's
// pieces between its stars are found by bit-parallel search, each at its leftmost place.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class NamePattern {
 public:
  // Bytes of the pattern other than "*" and "?" are compared exactly with a name's bytes:
  // a caller that wants letters to match in either case folds both.
  explicit NamePattern(const std::string& pattern);
  bool matches(const char* name, size_t length) const;
  bool matches(const std::string& name) const { return matches(name.data(), name.size()); }

 private:
  using Bits = unsigned __int128;
  static constexpr size_t kMaxPositions = 128;  // bytes other than "*" the words can hold
  // The bytes between two stars: positions first .. first + length - 1 of the bit words.
  struct Piece {
    size_t first, length;
  };
  Bits accepting(unsigned char c) const { return masks_[slot_[c]]; }
  bool pieceAt(const Piece& piece, const char* name) const;
  // The end of the piece's leftmost place in name[from, to); 0 when it has none.
  size_t findPiece(const Piece& piece, const char* name, size_t from, size_t to) const;

  std::string pattern_;
  bool starred_ = false;
  bool tooLong_ = false;  // more positions than the words hold: matched step by step
  std::vector<Piece> pieces_;
  std::array<uint8_t, 256> slot_{};  // byte to its mask; slot 0: the "?" positions alone
  std::vector<Bits> masks_;
};

// The same step by step, without preparation: time up to name length times pattern length.
bool stepwisePatternMatches(const std::string& pattern, const char* name, size_t length);

}  // namespace plat
