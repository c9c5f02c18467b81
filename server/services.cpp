#include "server/services.h"

#include "common/text.h"
#include "platform/process.h"
#include "platform/translation.h"
#include "server/file_checks.h"
#include "server/packet.h"
#include "server/report.h"
#include "server/report_lines.h"
#include "server/response_list.h"
#include "server/server_run.h"
#include "server/service_lines.h"

namespace ks {

namespace {

constexpr const char* kServiceGap = "            ";  // to the description column
constexpr const char* kServiceRequest = plat::trMark("Service-Request");
constexpr const char* kServiceInactive = plat::trMark("Service-Request nicht aktiv");
constexpr const char* kMailTextMissing = plat::trMark("Mail-Text z.Zt. nicht verfuegbar");
constexpr const char* kRequestMailSubject = plat::trMark("Deine Anforderung...");
constexpr const char* kSendMailSubject = plat::trMark("Info...");
constexpr const char* kNotExecutable = plat::trMark("(kein ausfuehrbares Programm)");
constexpr const char* kUnknownMark = plat::trMark("(Markierung kennt der Mailer nicht)");
constexpr const char* kNotSent = plat::trMark("Service-Datei nicht gesendet");

// Lists a netmail packet made for this call.
void listPacket(ResponseList& responses, const plat::FileTable& files, const std::string& packet) {
  responses.add(Listing::Temporary, files.absolute(packet));
}

// Lines the service added with a mark the mailer does not know would leave their files
// unsent while the report says they went out: they are taken out, said, logged and listed
// among the refusals.
void refuseUnknownMarks(ServerRun& run, const NamedEntry& service, int64_t listed) {
  std::vector<std::string> refused;
  if (!takeOutUnknownMarks(run.files, run.session.responseList, listed, run.cfg.mailerKind,
                           refused)) {
    run.log.write(run.files.shown(run.session.responseList), LogClass::NoResponseList);
    return;
  }
  for (std::string line : refused) {
    replaceControlBytes(line);
    run.console.print(plat::tr("\nErr:     Service %s: %s %s !\n"), service.name.c_str(),
                      line.c_str(), plat::tr(kUnknownMark));
    run.log.write(line + " " + plat::tr(kUnknownMark), LogClass::Missing);
    run.extraRefusals.push_back(extraRefusalLine(service.name, plat::tr(kNotSent)));
  }
}

void startService(ServerRun& run, const NamedEntry& service) {
  plat::FileInfo info;
  std::string program = run.files.absolute(service.path);
  bool there = readableFile(run.files, service.path, info);
  if (!there || !plat::isProgramFile(program)) {
    reportMissingFile(run.console, run.log, run.files.shown(service.path),
                      there ? plat::tr(kNotExecutable) : "");
    run.report.add(
        tableRow(service.name, std::string(kServiceGap) + plat::tr(kServiceInactive) + "\n"));
    return;
  }
  run.log.write(service.name, LogClass::SentService);
  run.report.add(
      tableRow(service.name, std::string(kServiceGap) + plat::tr(kServiceRequest) + "\n"));
  ++run.totals.answeredFiles;
  int64_t listed = listEnd(run.files, run.session.responseList);
  plat::runProgram(serviceArguments(run.session, run.netmail, run.cfg.task,
                                    run.files.absolute(run.session.responseList), program),
                   serviceEnvironment(run.cfg.mailerKind));
  refuseUnknownMarks(run, service, listed);
}

bool sendRequestMail(ServerRun& run, const NamedEntry& mail) {
  plat::FileInfo info;
  if (!readableFile(run.files, mail.path, info)) {
    reportMissingFile(run.console, run.log, run.files.shown(mail.path));
    run.extraRefusals.push_back(extraRefusalLine(mail.name, plat::tr(kMailTextMissing)));
    run.console.print("\nReqMail? %s", mail.name.c_str());
    return true;
  }
  std::string packet;
  if (!writeServiceNetmail(run.netmailOutput(), plat::tr(kRequestMailSubject), mail.path, packet))
    return false;
  listPacket(run.responses, run.files, packet);
  run.log.write(run.files.shown(packet), LogClass::SentRequestMail);
  run.report.add(sizedLine(plat::tr(kNoFileName), 0, plat::tr("Mail-Request -> ") + mail.name));
  return true;
}

}  // namespace

std::string sendEntryPath(const std::string& entry) {
  size_t blank = entry.find(' ');
  std::string path = blank == std::string::npos ? entry : entry.substr(blank + 1);
  trimBoth(path);
  return path;
}

std::vector<std::string> serviceArguments(const SessionInfo& s, const NetmailHeader& netmail,
                                          int task, const std::string& responseList,
                                          const std::string& program) {
  std::string address = callerAddressWithPoint(s, netmail);
  std::string name = s.callerName;
  for (char& c : name)
    if (c == ' ') c = '_';
  std::vector<std::string> args{program,      address, std::to_string(task),
                                responseList, name,    netmail.ourAddress};
  if (!s.password.empty()) args.push_back(s.password);
  return args;
}

void answerServices(ServerRun& run, std::vector<RequestEntry>& entries) {
  for (const std::string& written : run.cfg.service) {
    NamedEntry service = parseNamedEntry(written);
    answerNamedRequests(run.namedRequestOutput(), service, "\nService  ", entries,
                        [&](const RequestEntry&) {
      startService(run, service);
      return true;
    });
  }
}

bool answerRequestMail(ServerRun& run, std::vector<RequestEntry>& entries) {
  for (const std::string& written : run.cfg.requestMail) {
    NamedEntry mail = parseNamedEntry(written);
    if (!answerNamedRequests(run.namedRequestOutput(), mail, "\nReqMail  ", entries,
                             [&](const RequestEntry&) { return sendRequestMail(run, mail); }))
      return false;
  }
  return true;
}

void sendFixedFiles(ServerRun& run) {
  for (const std::string& entry : run.cfg.sendDatei) {
    std::string path = sendEntryPath(entry);
    plat::FileInfo info;
    if (!sendableFile(run.io(), run.cfg.mailerKind, path, info)) continue;
    std::string listed = run.files.absolute(path);
    if (run.sentFiles.insert(listed).second) {
      run.responses.add(Listing::Kept, listed);
      run.log.write(run.files.shown(path), LogClass::SentSendFile);
    }
  }
}

bool sendFixedMails(ServerRun& run) {
  for (const std::string& entry : run.cfg.sendMail) {
    std::string path = sendEntryPath(entry);
    plat::FileInfo info;
    if (!readableFile(run.files, path, info)) {
      reportMissingFile(run.console, run.log, run.files.shown(path));
      continue;
    }
    std::string packet;
    if (!writeServiceNetmail(run.netmailOutput(), plat::tr(kSendMailSubject), path, packet))
      return false;
    listPacket(run.responses, run.files, packet);
    run.log.write(run.files.shown(packet), LogClass::SentSendMail);
  }
  return true;
}

}  // namespace ks
