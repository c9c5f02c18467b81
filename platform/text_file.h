// Text-mode line reading and writing: LF and CR LF are read alike; lines are written
// with CR LF for callers and mailers, with LF for the operator's files.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// Reads the next line into line (without its line end), at most maxChars bytes; the rest
// of a longer line is returned by the next calls. A CR before the LF is dropped.
// Returns false at the end of the file when nothing was read. With keepLineFeed the line
// keeps its LF, which then counts towards maxChars.
bool readLine(FILE* file, std::string& line, size_t maxChars, bool keepLineFeed = false);

// Reads the next line like readLine, but keeps only its first maxChars bytes and skips the
// rest, so that no part of a longer line is ever read as a line of its own. For files
// whose lines come from outside.
bool readLineCut(FILE* file, std::string& line, size_t maxChars);

// Reads the lines of a long file as readLineCut does, a block at a time.
class LineReader {
 public:
  // file stays owned by the caller.
  LineReader(FILE* file, size_t maxChars);
  bool next(std::string& line);

 private:
  bool refill();

  FILE* file_;
  size_t maxChars_;
  std::vector<char> block_;
  size_t position_ = 0, filled_ = 0;
};

enum class LineEnd { Lf, CrLf };

// Writes text, turning each LF into the given line end.
bool writeText(FILE* file, const std::string& text, LineEnd end);

}  // namespace plat
