// Services (an operator's program started for the caller), request mail (a text file
// sent back as a netmail), and the send-file and send-mail entries that go to every
// caller. None of them counts against the caller's limits.
#pragma once
#include <string>
#include <vector>

#include "server/named_requests.h"
#include "server/report.h"
#include "server/request_entries.h"
#include "server/session.h"

namespace ks {

struct ServerRun;

// The path of a SENDDATEI or SENDMAIL entry: after its first blank when it has one.
std::string sendEntryPath(const std::string& entry);

// The arguments a service program is started with, the program first: the caller's
// address (".point" when the point is not 0), the task, the response list, the caller's
// name with "_" for every blank, our address and, when the call has one, its password.
std::vector<std::string> serviceArguments(const SessionInfo& session, const NetmailHeader& netmail,
                                          int task, const std::string& responseList,
                                          const std::string& program);

void answerServices(ServerRun& run, std::vector<RequestEntry>& entries);
// The stages that write netmail packets are false, after the console and log lines, when
// a packet cannot be written completely.
bool answerRequestMail(ServerRun& run, std::vector<RequestEntry>& entries);
void sendFixedFiles(ServerRun& run);
bool sendFixedMails(ServerRun& run);

}  // namespace ks
