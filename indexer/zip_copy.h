// A ZIP archive holding one file, for callers who ask for a list compressed.
#pragma once
#include <ctime>
#include <string>

namespace ks {

// Writes the archive at zipPath (a native path; the library writes a file beside it and
// renames it over zipPath) holding the file at sourcePath under entryName, dated stamp;
// false when the archive could not be written whole.
bool writeZipCopy(const std::string& zipPath, const std::string& sourcePath,
                  const std::string& entryName, std::time_t stamp);

}  // namespace ks
