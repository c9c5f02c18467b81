// Netmail packets: one message per file, type 2+ header, address kludges, little-endian.
#pragma once
#include <cstdio>
#include <string>

#include "common/names.h"
#include "platform/files.h"
#include "platform/translation.h"
#include "server/netmail_header.h"
#include "server/run_io.h"

namespace ks {

constexpr const char* kReportSubject = plat::trMark("Dein Filerequest");
constexpr size_t kPacketHeaderSize = 58;
constexpr size_t kPackedMessageSize = 34;
constexpr size_t kNetmailNameLength = 35;
constexpr size_t kNetmailSubjectLength = 71;

enum class TearLine { Report, Refusal };

// Chooses a new eight-character name in PKTPATH and creates the packet file exclusively
// under it, so that no other run takes the same name; returns the path and sets serial.
// When the directory cannot be written the path is returned all the same and the write
// of the packet reports the failure.
std::string reservePacketFile(plat::FileTable& files, NameGenerator& names,
                              const std::string& pktPath, std::string& serial);

// Creates the packet and writes its header, the message header, names, subject and the
// kludge lines (MSGID, CHRS) up to the PID line. False when the file cannot be created.
bool writePacketHead(plat::FileTable& files, const NetmailHeader& netmail, const std::string& path,
                     const std::string& serial, const std::string& subject);

// The message text of a packet, appended after its head; line feeds become CR LF.
class PacketText {
 public:
  PacketText(plat::FileTable& files, const std::string& path);
  ~PacketText() { close(); }
  void write(const std::string& text);
  // Writes the tear line and the end marks and closes the file; false when anything of
  // the text could not be written.
  bool finish(TearLine kind);
  void close();

 private:
  plat::FileTable& files_;
  FILE* file_;
  bool ok_;
};

// Where the netmails of a run go: new packets in PKTPATH, named by the run's generator,
// with the run's netmail header.
struct NetmailOutput {
  RunIo io;
  NameGenerator& names;
  const NetmailHeader& netmail;
  const std::string& pktPath;
};

// Writes a whole service netmail into a new packet and sets its path; false, after the
// console and log lines, when the packet cannot be written completely (it is removed).
bool writeServiceNetmail(const NetmailOutput& out, const std::string& subject,
                         const std::string& textPath, std::string& packet);

}  // namespace ks
