// Netmail packets: one message per file, type 2+ header, address kludges, little-endian.
#pragma once
#include <cstdio>
#include <string>

namespace ks {

struct ServerRun;

constexpr const char* kReportSubject = "Dein Filerequest";
constexpr size_t kPacketHeaderSize = 58;
constexpr size_t kPackedMessageSize = 34;
constexpr size_t kNetmailNameLength = 35;
constexpr size_t kNetmailSubjectLength = 71;

enum class TearLine { Report, Refusal };

// Creates the packet and writes its header, the message header, names, subject and the
// kludge lines up to the PID line. False when the file cannot be created.
bool writePacketHead(ServerRun& run, const std::string& path, const std::string& serial,
                     const std::string& subject);

// The message text of a packet, appended after its head; line feeds become CR LF.
class PacketText {
 public:
  PacketText(ServerRun& run, const std::string& path);
  ~PacketText() { close(); }
  void write(const std::string& text);
  // Writes the tear line and the end marks and closes the file.
  void finish(TearLine kind);
  void close();

 private:
  ServerRun& run_;
  FILE* file_;
};

// Writes a whole service netmail into a new packet and returns the packet's path.
std::string writeServiceNetmail(ServerRun& run, const std::string& subject,
                                const std::string& textPath);

}  // namespace ks
