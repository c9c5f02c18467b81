#include "server/report.h"

#include "common/text.h"
#include "platform/clock.h"
#include "server/macros.h"
#include "server/packet.h"
#include "server/packet_password.h"
#include "server/server_run.h"

namespace ks {

namespace {

// Text before the first ":" including it; empty without one.
std::string zonePart(const std::string& address) {
  size_t colon = address.find(':');
  return colon == std::string::npos ? std::string() : address.substr(0, colon + 1);
}

}  // namespace

void splitAddress(const std::string& address, int& zone, int& net, int& node) {
  size_t colon = address.find(':');
  zone = colon == std::string::npos ? 0 : readNumber(address.substr(0, colon));
  std::string rest = colon == std::string::npos ? address : address.substr(colon + 1);
  size_t slash = rest.find('/');
  net = readNumber(rest.substr(0, slash));
  node = slash == std::string::npos ? 0 : readNumber(rest.substr(slash + 1));
}

void chooseOurAddress(ServerRun& run) {
  NetmailHeader& h = run.netmail;
  const std::vector<std::string>& own = run.cfg.addresses;
  std::string chosen = own.empty() ? std::string() : own.front();
  std::string callerZone = zonePart(run.session.callerAddress);
  for (const std::string& address : own) {
    if (!callerZone.empty() && zonePart(address) == callerZone) {
      chosen = address;
      break;
    }
  }
  size_t dot = chosen.find('.');
  if (dot != std::string::npos) {
    std::string pointText = chosen.substr(dot + 1);
    h.ourPoint = readNumber(pointText);
    h.fmptLine = "\x01" "FMPT " + pointText + "\r";
    chosen.resize(dot);
  }
  h.ourAddress = chosen;
}

void prepareReport(ServerRun& run) {
  NetmailHeader& h = run.netmail;
  SessionInfo& s = run.session;
  h.ourPoint = 0;
  chooseOurAddress(run);
  setMacroValue(run.macros, kMyAka, h.ourAddress);
  initMacroTable(run);
  std::tm now = plat::localNow();
  h.year = now.tm_year + 1900;
  h.month = now.tm_mon + 1;
  h.day = now.tm_mday;
  h.hour = now.tm_hour;
  h.minute = now.tm_min;
  h.second = now.tm_sec;
  // Only a protected session has proved the address the SRIF names.
  h.packetPassword =
      s.remoteStatus == "PROTECTED" ? lookupPacketPassword(run, s.callerAddress) : std::string();
  h.toName = s.callerName;
  h.fromName = run.cfg.sysop;
  run.log.ourAka = h.ourAddress;
  run.log.baud = s.baud;
  run.log.write(std::string(), 15);
  splitAddress(h.ourAddress, h.ourZone, h.ourNet, h.ourNode);
  size_t dot = s.callerAddress.find('.');
  if (dot != std::string::npos) {
    std::string pointText = s.callerAddress.substr(dot + 1);
    h.callerPoint = readNumber(pointText);
    s.callerAddress.resize(dot);
    if (h.callerPoint != 0) h.toptLine = "\x01" "TOPT " + pointText + "\r";
  }
  h.callerAddress = s.callerAddress;
  splitAddress(h.callerAddress, h.callerZone, h.callerNet, h.callerNode);
  h.intlLine = "\x01" "INTL " + h.callerAddress + " " + h.ourAddress + "\r";
  h.msgidPrefix = "\x01" "MSGID: " + h.ourAddress + " ";
}

void writeRefusalNotice(ServerRun& run, const std::string& templatePath) {
  if (run.netmail.year < 1900) prepareReport(run);
  if (!writePacketHead(run, run.packetPath, run.packetName, kReportSubject)) {
    run.fileError(" 5", run.packetPath);
    run.log.write(" 5", 8);
    fatalEnd(run);
  }
  PacketText text(run, run.packetPath);
  bool opened = readTemplate(run, templatePath, [&](const std::string& line) { text.write(line); });
  if (!opened) {
    text.close();
    run.fileError(" 6", templatePath);
    run.log.write(" 6", 8);
    fatalEnd(run);
  }
  text.finish(TearLine::Refusal);
}

}  // namespace ks
