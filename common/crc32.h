// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320): the checksum of a file's
// contents for the CRC line of TIC files, and a checksum of a name that makes TIC file
// names unique.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ks {

// CRC-32 of the file at a native path as 8 upper-case hexadecimal digits; none when the
// file cannot be opened or read to its end.
std::optional<std::string> fileChecksum(const std::string& nativePath);

// The CRC register over the text with a-z upper-cased, without the final inversion, read
// as a signed 32-bit number and made non-negative (0x80000000 stays as it is).
uint32_t nameChecksum(const std::string& text);

}  // namespace ks
