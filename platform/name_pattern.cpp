#include "platform/name_pattern.h"

namespace plat {

namespace {
using Bits = unsigned __int128;
inline Bits bit(size_t position) { return Bits(1) << position; }
inline Bits bitRange(size_t first, size_t length) {
  Bits ones = length >= 128 ? ~Bits(0) : bit(length) - 1;
  return ones << first;
}
}  // namespace

NamePattern::NamePattern(const std::string& pattern) : pattern_(pattern) {
  size_t positions = 0;
  for (char c : pattern) positions += c != '*';
  starred_ = positions != pattern.size();
  tooLong_ = positions > kMaxPositions;
  masks_.assign(1, 0);
  if (tooLong_) return;
  // Pieces in pattern order; the one before the first star and the one after the last
  // are kept even when empty, since they tie the name's start and end.
  size_t position = 0;
  Piece piece{0, 0};
  for (char ch : pattern) {
    if (ch == '*') {
      pieces_.push_back(piece);
      piece = Piece{position, 0};
      continue;
    }
    unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '?') {
      for (Bits& mask : masks_) mask |= bit(position);
    } else {
      if (slot_[c] == 0) {
        slot_[c] = static_cast<uint8_t>(masks_.size());
        masks_.push_back(masks_[0]);
      }
      masks_[slot_[c]] |= bit(position);
    }
    ++position;
    ++piece.length;
  }
  pieces_.push_back(piece);
}

bool NamePattern::pieceAt(const Piece& piece, const char* name) const {
  for (size_t i = 0; i < piece.length; ++i)
    if (!(accepting(static_cast<unsigned char>(name[i])) & bit(piece.first + i))) return false;
  return true;
}

size_t NamePattern::findPiece(const Piece& piece, const char* name, size_t from,
                              size_t to) const {
  const Bits range = bitRange(piece.first, piece.length);
  const Bits start = bit(piece.first), last = bit(piece.first + piece.length - 1);
  Bits state = 0;
  for (size_t i = from; i < to; ++i) {
    state = ((state << 1) | start) & accepting(static_cast<unsigned char>(name[i])) & range;
    if (state & last) return i + 1;
  }
  return 0;
}

bool NamePattern::matches(const char* name, size_t length) const {
  if (tooLong_) return stepwisePatternMatches(pattern_, name, length);
  if (!starred_) return length == pieces_[0].length && pieceAt(pieces_[0], name);
  const Piece& head = pieces_.front();
  const Piece& tail = pieces_.back();
  if (head.length + tail.length > length) return false;
  if (!pieceAt(head, name) || !pieceAt(tail, name + length - tail.length)) return false;
  // A piece between stars is best taken at its leftmost place: it leaves the most room.
  size_t at = head.length;
  const size_t end = length - tail.length;
  for (size_t i = 1; i + 1 < pieces_.size(); ++i) {
    if (pieces_[i].length == 0) continue;
    at = findPiece(pieces_[i], name, at, end);
    if (at == 0) return false;
  }
  return true;
}

bool stepwisePatternMatches(const std::string& pattern, const char* name, size_t length) {
  size_t p = 0, n = 0;
  // Where the last "*" was and the name position it currently stands for.
  size_t star = std::string::npos, starName = 0;
  while (n < length) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;  // let the "*" take one more character
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace plat
