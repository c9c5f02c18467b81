#include "platform/text_file.h"

namespace plat {

namespace {

enum class Piece { None, Ended, Full };

// Reads up to maxChars bytes of the current line. Ended: the line end (or the end of the
// file) was reached; Full: maxChars bytes were read and the line may go on; None: nothing
// was left to read.
Piece readPiece(FILE* file, std::string& line, size_t maxChars, bool keepLineFeed) {
  line.clear();
  if (!file) return Piece::None;
  bool any = false;
  while (line.size() < maxChars) {
    int c = getc_unlocked(file);
    if (c == EOF) return any ? Piece::Ended : Piece::None;
    any = true;
    if (c == '\n') {
      if (keepLineFeed) line += '\n';
      return Piece::Ended;
    }
    if (c == '\r') {
      int next = getc_unlocked(file);
      if (next == '\n') {
        if (keepLineFeed) line += '\n';
        return Piece::Ended;
      }
      if (next != EOF) std::ungetc(next, file);
    }
    line += static_cast<char>(c);
  }
  return Piece::Full;
}

void skipRestOfLine(FILE* file) {
  int c;
  do {
    c = getc_unlocked(file);
  } while (c != EOF && c != '\n');
}

}  // namespace

bool readLine(FILE* file, std::string& line, size_t maxChars, bool keepLineFeed) {
  return readPiece(file, line, maxChars, keepLineFeed) != Piece::None;
}

bool readLineCut(FILE* file, std::string& line, size_t maxChars) {
  Piece piece = readPiece(file, line, maxChars, false);
  if (piece == Piece::Full) skipRestOfLine(file);
  return piece != Piece::None;
}

bool writeText(FILE* file, const std::string& text, LineEnd end) {
  if (!file) return false;
  if (end == LineEnd::Lf) return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return std::fwrite(out.data(), 1, out.size(), file) == out.size();
}

}  // namespace plat
