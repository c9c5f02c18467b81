#include "server/report.h"

#include "common/ftn_address.h"
#include "platform/translation.h"
#include "server/macros.h"
#include "server/packet.h"
#include "server/packet_password.h"
#include "server/server_run.h"

namespace ks {

void chooseOurAddress(NetmailHeader& h, const std::vector<std::string>& own,
                      const std::string& callerAddress) {
  FtnAddress chosen = parseFtnAddress(own.empty() ? std::string() : own.front());
  std::string callerZone = parseFtnAddress(callerAddress).zoneText();
  for (const std::string& text : own) {
    FtnAddress address = parseFtnAddress(text);
    if (!callerZone.empty() && address.zoneText() == callerZone) {
      chosen = address;
      break;
    }
  }
  if (chosen.hasPoint()) {
    h.ourPoint = chosen.point;
    h.fmptLine = "\x01" "FMPT " + chosen.pointText() + "\r";
  }
  h.ourAddress = chosen.nodeText();
  h.ourZone = chosen.zone;
  h.ourNet = chosen.net;
  h.ourNode = chosen.node;
}

void prepareReport(ServerRun& run) {
  NetmailHeader& h = run.netmail;
  SessionInfo& s = run.session;
  h.ourPoint = 0;
  chooseOurAddress(h, run.cfg.addresses, s.callerAddress);
  setMacroValue(run.macros, kMyAka, h.ourAddress);
  initMacroTable(run.macros, s, run.cfg.task, run.now);
  const std::tm& now = run.now;
  h.year = now.tm_year + 1900;
  h.month = now.tm_mon + 1;
  h.day = now.tm_mday;
  h.hour = now.tm_hour;
  h.minute = now.tm_min;
  h.second = now.tm_sec;
  // Only a protected session has proved the address the SRIF names.
  h.packetPassword = protectedSession(s) ? lookupPacketPassword(run.io(), run.cfg.passwordFile,
                                                                  s.password, s.callerAddress)
                                           : std::string();
  h.toName = s.callerName;
  h.fromName = run.cfg.sysop;
  run.log.ourAka = h.ourAddress;
  run.log.baud = s.baud;
  run.log.write(std::string(), LogClass::OurAka);
  FtnAddress caller = parseFtnAddress(s.callerAddress);
  if (caller.hasPoint()) {
    h.callerPoint = caller.point;
    if (h.callerPoint != 0) h.toptLine = "\x01" "TOPT " + caller.pointText() + "\r";
  }
  s.callerAddress = caller.nodeText();
  h.callerAddress = s.callerAddress;
  h.callerZone = caller.zone;
  h.callerNet = caller.net;
  h.callerNode = caller.node;
  h.intlLine = "\x01" "INTL " + h.callerAddress + " " + h.ourAddress + "\r";
  h.msgidPrefix = "\x01" "MSGID: " + h.ourAddress + " ";
}

std::string callerAddressWithPoint(const SessionInfo& session, const NetmailHeader& netmail) {
  std::string address = session.callerAddress;
  if (netmail.callerPoint != 0) address += "." + std::to_string(netmail.callerPoint);
  return address;
}

namespace {

// A packet that could not be written completely is removed, so that nothing names it.
bool packetFailed(const RunIo& io, const std::string& path) {
  io.files.remove(path);
  io.reportFileError(FileError::Packet, path);
  return false;
}

}  // namespace

bool reportWanted(const CallerRecord& caller, const NetmailHeader& netmail) {
  return caller.reportSwitch == kSwitchOn || netmail.reportForced;
}

bool writeReport(ServerRun& run) {
  if (!reportWanted(run.caller, run.netmail)) {
    run.files.remove(run.packetPath);  // the name reserved for it
    return true;
  }
  if (!writePacketHead(run.files, run.netmail, run.packetPath, run.packetName,
                       plat::tr(kReportSubject)))
    return packetFailed(run.io(), run.packetPath);
  PacketText text(run.files, run.packetPath);
  for (const std::string& fragment : run.report.fragments) text.write(fragment);
  if (!text.finish(TearLine::Report)) return packetFailed(run.io(), run.packetPath);
  return true;
}

bool writeRefusalNotice(const ReportPacket& packet, const char* keyword,
                        const std::string& templatePath) {
  const RunIo& io = packet.io;
  if (!writePacketHead(io.files, packet.netmail, packet.path, packet.name,
                       plat::tr(kReportSubject)))
    return packetFailed(io, packet.path);
  PacketText text(io.files, packet.path);
  bool opened = readTemplate(io.files, packet.macros, templatePath,
                             [&](const std::string& line) { text.write(line); });
  if (!opened) {
    text.close();
    io.files.remove(packet.path);
    io.reportSettingError(FileError::Template, keyword, templatePath);
    return false;
  }
  if (!text.finish(TearLine::Refusal)) return packetFailed(io, packet.path);
  return true;
}

}  // namespace ks
