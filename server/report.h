// Our address facing the caller, the report and the refusal notice.
#pragma once
#include <string>
#include <vector>

#include "common/caller_record.h"
#include "server/macros.h"
#include "server/netmail_header.h"
#include "server/run_io.h"

namespace ks {

struct ServerRun;
struct SessionInfo;

// Our address facing the caller: the first of ours in the caller's zone, else our first.
void chooseOurAddress(NetmailHeader& netmail, const std::vector<std::string>& own,
                      const std::string& callerAddress);
void prepareReport(ServerRun& run);
// The caller's first address with its point (when not 0): preparation shortens the address
// the session holds to zone:net/node and keeps the point apart.
std::string callerAddressWithPoint(const SessionInfo& session, const NetmailHeader& netmail);
// The packet of the report or the refusal notice, its path and eight-character name,
// written with the prepared netmail header; its templates expand the macros.
struct ReportPacket {
  RunIo io;
  const MacroTable& macros;
  const NetmailHeader& netmail;
  const std::string& path;
  const std::string& name;
};

// Writes the refusal notice into the packet; false, after the console and log lines, when
// the packet cannot be written completely (it is removed then).
// keyword: the setting that names the template.
bool writeRefusalNotice(const ReportPacket& packet, const char* keyword,
                        const std::string& templatePath);

// Whether the report goes out: the caller wants it, or the not-found template forced it.
bool reportWanted(const CallerRecord& caller, const NetmailHeader& netmail);
// Writes the report packet when it goes out, and releases its reserved name otherwise;
// false as writeRefusalNotice.
bool writeReport(ServerRun& run);

}  // namespace ks
