#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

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

namespace {
constexpr size_t kLineBlock = 64 * 1024;
}

LineReader::LineReader(FILE* file, size_t maxChars)
    : file_(file), maxChars_(maxChars), block_(kLineBlock) {}

bool LineReader::refill() {
  position_ = 0;
  filled_ = file_ ? std::fread(block_.data(), 1, block_.size(), file_) : 0;
  return filled_ > 0;
}

bool LineReader::next(std::string& line) {
  line.clear();
  bool any = false;
  // One byte beyond maxChars is kept, so that a CR before the LF is told from the text.
  const size_t keep = maxChars_ + 1;
  while (position_ < filled_ || refill()) {
    any = true;
    const char* start = block_.data() + position_;
    size_t available = filled_ - position_;
    const char* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
    size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) : available;
    if (line.size() < keep) line.append(start, std::min(length, keep - line.size()));
    position_ += lineFeed ? length + 1 : length;
    if (lineFeed) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      break;
    }
  }
  if (line.size() > maxChars_) line.resize(maxChars_);
  return any;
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
