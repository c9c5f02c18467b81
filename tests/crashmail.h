// A real FidoNet tosser (crashmail) on the receiving side of a netmail packet: its
// configuration, and the *.msg netmail it stores, as a caller of kestal finally reads it.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "tests/temp_dir.h"

namespace kstest {

// Whether the program is found on PATH.
inline bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The stored message of a *.msg area: 190-byte header, then the zero-ended text.
struct StoredMessage {
  std::string from, to, subject, date, text;
  int destNode, origNode, origNet, destNet, destZone, origZone, destPoint, origPoint, attributes;
};

inline std::string zeroEndedField(const std::string& bytes, size_t at, size_t width) {
  std::string field = bytes.substr(at, width);
  return field.substr(0, field.find('\0'));
}

inline StoredMessage readStoredMessage(const std::string& bytes) {
  StoredMessage m{};
  if (bytes.size() < 190) return m;
  auto word = [&bytes](size_t at) {
    return static_cast<int>(
        plat::getLe16(reinterpret_cast<const unsigned char*>(bytes.data()) + at));
  };
  m.from = zeroEndedField(bytes, 0, 36);
  m.to = zeroEndedField(bytes, 36, 36);
  m.subject = zeroEndedField(bytes, 72, 72);
  m.date = zeroEndedField(bytes, 144, 20);
  m.destNode = word(166);
  m.origNode = word(168);
  m.origNet = word(172);
  m.destNet = word(174);
  m.destZone = word(176);
  m.origZone = word(178);
  m.destPoint = word(180);
  m.origPoint = word(182);
  m.attributes = word(186);
  m.text = bytes.substr(190);
  m.text = m.text.substr(0, m.text.find('\0'));
  return m;
}

// The subdirectories a tosser working in dir needs.
inline void makeTosserDirectories(const std::string& dir) {
  for (const char* sub : {"inbound", "outbound", "netmail", "bad", "tmp"})
    std::filesystem::create_directories(dir + "/" + sub);
}

// A crashmail setup in dir whose own address is aka, importing netmail into the *.msg area
// dir/netmail. With a packet password, packets from sender must carry it.
inline std::string tosserConfig(const std::string& dir, const std::string& aka,
                                const std::string& sender = "",
                                const char* packetPassword = nullptr) {
  std::string prefs =
      "SYSOP \"Caller\"\n"
      "LOGFILE \"" +
      dir +
      "/crashmail.log\"\n"
      "LOGLEVEL 3\n"
      "STATSFILE \"" +
      dir +
      "/tmp/crashmail.stats\"\n"
      "DUPEFILE \"" +
      dir +
      "/tmp/crashmail.dupes\" 200\n"
      "DUPEMODE BAD\n"
      "INBOUND \"" +
      dir +
      "/inbound\"\n"
      "OUTBOUND \"" +
      dir +
      "/outbound\"\n"
      "TEMPDIR \"" +
      dir +
      "/tmp\"\n"
      "CREATEPKTDIR \"" +
      dir +
      "/tmp\"\n"
      "PACKETDIR \"" +
      dir +
      "/outbound\"\n"
      "AKA " +
      aka + "\n";
  if (packetPassword) prefs += "NODE " + sender + " \"\" \"" + std::string(packetPassword) + "\"\n";
  prefs += "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + dir + "/netmail\"\n" + "AREA \"BAD\" " + aka +
           " MSG \"" + dir + "/bad\"\n";
  return prefs;
}

}  // namespace kstest
