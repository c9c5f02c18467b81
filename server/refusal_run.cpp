#include "server/refusal_run.h"

#include "platform/translation.h"
#include "server/packet.h"
#include "server/report.h"
#include "server/server_run.h"

namespace ks {

namespace {

struct Refusal {
  std::string ServerConfig::*notice;
  const char* noticeKeyword;
  const char* logText;
};

Refusal refusalOf(CallerDecision decision) {
  switch (decision) {
    case CallerDecision::Twit:
      return {&ServerConfig::twitTemplate, "TWITTEMPLATE", plat::trMark("Twituser")};
    case CallerDecision::Slow:
      return {&ServerConfig::slowTemplate, "SLOWTEMPLATE", plat::trMark("Zu niedriege Baudrate")};
    default:
      return {&ServerConfig::noReqTemplate, "NOREQTEMPLATE", plat::trMark("Event kein Request")};
  }
}

}  // namespace

bool runRefusal(ServerRun& run, CallerDecision decision) {
  if (decision == CallerDecision::NoRequestTime)
    run.console.print(plat::tr("\nEvent kein Request...\n"));
  Refusal refusal = refusalOf(decision);
  run.packetPath = reservePacketFile(run.files, run.names, run.cfg.pktPath, run.packetName);
  if (run.netmail.year < 1900) prepareReport(run);
  ReportPacket packet{run.io(), run.macros, run.netmail, run.packetPath, run.packetName};
  if (!writeRefusalNotice(packet, refusal.noticeKeyword, run.cfg.*refusal.notice)) return false;
  // The response list names the packet only once it is complete. Without a list to open
  // (none named) the notice stays unlisted, and no line says so; a list written only in
  // part ends the run as in the request run.
  ResponseList notice;
  notice.add(Listing::Temporary, run.files.absolute(run.packetPath));
  ListWrite written = notice.append(run.files, run.session.responseList, run.cfg.mailerKind, false);
  if (written == ListWrite::Failed &&
      !listWriteAccepted(written, run.files.shown(run.session.responseList), run.console, run.log))
    return false;
  run.log.write(plat::tr(refusal.logText), LogClass::Event);
  run.log.write(std::string(), LogClass::End);
  return true;
}

}  // namespace ks
