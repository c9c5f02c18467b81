#include "server/packet_password.h"

#include "common/ftn_address.h"
#include "common/text.h"
#include "platform/text_file.h"

namespace ks {

namespace {
constexpr size_t kPasswordLineLength = 1023;
}

std::string lookupPacketPassword(const RunIo& io, const std::string& passwordFile,
                                 const std::string& sessionPassword,
                                 const std::string& callerAddress) {
  if (passwordFile == "NEIN") return sessionPassword;
  FILE* file = io.files.open(passwordFile, "r");
  if (!file) {
    io.reportSettingError(FileError::PasswordFile, "PASSWORDFILE", passwordFile);
    return std::string();
  }
  const FtnAddress caller = parseFtnAddress(callerAddress);
  std::string result;
  std::string line;
  while (plat::readLine(file, line, kPasswordLineLength)) {
    trimBoth(tabsToBlanks(line));
    upperCaseDe(line);
    if (!line.empty() && line[0] == ';') continue;
    bool keyword = line.compare(0, 8, "PASSWORD") == 0;
    if (!keyword && (line.find(':') == std::string::npos || line.find('/') == std::string::npos))
      continue;
    std::string entry = keyword ? line.substr(8) : line;
    trimLeft(entry);
    size_t blank = entry.find(' ');
    if (blank == std::string::npos) continue;  // no password: not an entry
    std::string address = entry.substr(0, blank);
    trimRight(address);
    if (sameFtnAddress(parseFtnAddress(address), caller)) {
      result = entry.substr(blank + 1);
      trimBoth(result);
      break;
    }
  }
  io.files.close(file);
  return result;
}

}  // namespace ks
