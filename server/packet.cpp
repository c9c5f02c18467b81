#include "server/packet.h"

#include <algorithm>
#include <cstdio>

#include "common/copyright.h"
#include "common/text.h"
#include "platform/byte_order.h"
#include "platform/text_file.h"
#include "server/macros.h"
#include "server/version.h"

namespace ks {

namespace {

constexpr size_t kServiceLineLength = 1023;
// The character set of every text the suite writes, so that readers show its letters.
constexpr const char* kCharsetKludge = "\x01" "CHRS: CP850 2\r";

void putPassword(unsigned char* field, const std::string& password) {
  if (password.empty()) return;  // eight zero bytes
  for (int i = 0; i < 8; ++i) field[i] = ' ';
  size_t n = password.size() < 8 ? password.size() : 8;
  for (size_t i = 0; i < n; ++i) field[i] = static_cast<unsigned char>(password[i]);
  if (n < 8) field[n] = 0;
}

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string messageDate(const NetmailHeader& h) {
  return twoDigits(h.day) + monthAbbrev(h.month) + twoDigits(h.year % 100) + "  " +
         twoDigits(h.hour) + ":" + twoDigits(h.minute) + ":" + twoDigits(h.second);
}

void put16(unsigned char* record, size_t at, int value) {
  plat::putLe16(record + at, static_cast<uint16_t>(value));
}

std::string zeroEnded(std::string text, size_t limit) {
  cutTo(text, limit);
  text.push_back('\0');
  return text;
}

}  // namespace

std::string reservePacketFile(plat::FileTable& files, NameGenerator& names,
                              const std::string& pktPath, std::string& serial) {
  constexpr int kAttempts = 1000;
  std::string path;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    serial = names.candidateName(attempt);
    path = pktPath + serial + ".pkt";
    plat::NewFile made = files.openNew(path, "wb");
    if (made.file) {
      files.close(made.file);
      return path;
    }
    if (!made.nameTaken) return path;  // writing the packet reports the failure
  }
  // Every name taken: none that belongs to another call is handed out.
  serial.clear();
  return pktPath;
}

bool writePacketHead(plat::FileTable& files, const NetmailHeader& h, const std::string& path,
                     const std::string& serial, const std::string& subject) {
  unsigned char head[kPacketHeaderSize] = {};
  put16(head, 0, h.ourNode);
  put16(head, 2, h.callerNode);
  put16(head, 4, h.year);
  put16(head, 6, h.month - 1);
  put16(head, 8, h.day);
  put16(head, 10, h.hour);
  put16(head, 12, h.minute);
  put16(head, 14, h.second);
  put16(head, 16, 0);
  put16(head, 18, 2);
  put16(head, 20, h.ourNet);
  put16(head, 22, h.callerNet);
  head[24] = 0x1A;
  head[25] = 2;
  putPassword(head + 26, h.packetPassword);
  put16(head, 34, h.ourZone);
  put16(head, 36, h.callerZone);
  put16(head, 38, 0);
  head[40] = 0x00;
  head[41] = 0x01;
  head[42] = 0;
  head[43] = 0x5D;
  head[44] = 0x01;
  head[45] = 0x00;
  put16(head, 46, h.ourZone);
  put16(head, 48, h.callerZone);
  put16(head, 50, h.ourPoint);
  put16(head, 52, h.callerPoint);

  unsigned char message[kPackedMessageSize] = {};
  put16(message, 0, 2);
  put16(message, 2, h.ourNode);
  put16(message, 4, h.callerNode);
  put16(message, 6, h.ourNet);
  put16(message, 8, h.callerNet);
  put16(message, 10, 0x0081);
  put16(message, 12, 0);
  std::string date = messageDate(h);
  for (size_t i = 0; i < date.size() && i < 19; ++i) message[14 + i] = static_cast<unsigned char>(date[i]);

  std::string rest = zeroEnded(h.toName, kNetmailNameLength) +
                     zeroEnded(h.fromName, kNetmailNameLength) +
                     zeroEnded(subject, kNetmailSubjectLength) + h.intlLine + h.toptLine +
                     h.fmptLine + h.msgidPrefix + serial + "\r" + kCharsetKludge +
                     "\x01" "PID: " + kPidVersion + " " + kCopyrightNotice + "\r";

  FILE* file = files.open(path, "wb");
  if (!file) return false;
  bool ok = std::fwrite(head, 1, sizeof head, file) == sizeof head &&
            std::fwrite(message, 1, sizeof message, file) == sizeof message &&
            std::fwrite(rest.data(), 1, rest.size(), file) == rest.size();
  return files.close(file) && ok;
}

PacketText::PacketText(plat::FileTable& files, const std::string& path)
    : files_(files), file_(files.open(path, "ab")), ok_(file_ != nullptr) {}

void PacketText::write(const std::string& text) {
  if (!file_) return;
  // A zero byte ends the message text: a tosser would read what follows as a new message.
  std::string body = text;
  std::replace(body.begin(), body.end(), '\0', ' ');
  if (!plat::writeText(file_, body, plat::LineEnd::CrLf)) ok_ = false;
}

bool PacketText::finish(TearLine kind) {
  if (kind == TearLine::Report) write(std::string("\n--- ") + kProductVersion + "\r\n");
  else write(std::string("\n--- Kestal/2 ") + kCopyrightNotice + "\r\n");
  if (file_ && std::fwrite("\0\0\0", 1, 3, file_) != 3) ok_ = false;
  if (!files_.close(file_)) ok_ = false;
  return ok_;
}

void PacketText::close() { files_.close(file_); }

bool writeServiceNetmail(const NetmailOutput& out, const std::string& subject,
                         const std::string& textPath, std::string& path) {
  plat::FileTable& files = out.io.files;
  std::string serial;
  path = reservePacketFile(files, out.names, out.pktPath, serial);
  bool ok = writePacketHead(files, out.netmail, path, serial, subject);
  if (ok) {
    PacketText text(files, path);
    FILE* in = files.open(textPath, "r");
    if (in) {
      std::string line;
      while (plat::readLine(in, line, kServiceLineLength, true)) text.write(line);
      files.close(in);
    }
    ok = text.finish(TearLine::Report);
  }
  if (!ok) {
    files.remove(path);
    out.io.reportFileError(FileError::ServiceNetmail, path);
  }
  return ok;
}

}  // namespace ks
