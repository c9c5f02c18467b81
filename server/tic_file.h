// TIC companion files: the FidoNet file announcement that goes with every file delivered
// to a caller who wants one, and the 45-column description split it shares with the BBS
// list.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "common/caller_record.h"
#include "server/report.h"
#include "server/response_list.h"
#include "server/run_io.h"
#include "server/session.h"

namespace ks {

// What a TIC file is made of and where it goes: the caller's session and record, our
// netmail header, PKTPATH, the time and TIC counter of the run, and the response list.
struct TicOutput {
  RunIo io;
  const SessionInfo& session;
  const CallerRecord& caller;
  const NetmailHeader& netmail;
  const std::string& pktPath;
  const std::tm& now;
  int& counter;
  ResponseList& responses;
};

constexpr size_t kDescriptionPieceWidth = 45;

// Cuts a description into pieces of at most 45 characters at word boundaries. A
// description of at most 45 characters is the only piece (trailing blanks removed), even
// when it is empty.
std::vector<std::string> splitDescription(const std::string& description);

// Writes a TIC file for a delivered file of size bytes into PKTPATH and lists it in the
// response list, marked for deletion after sending, unless the caller has TIC files
// switched off. The time of the run goes into the file's name and its Path line.
void writeTic(const TicOutput& out, const std::string& name, const std::string& description,
              const std::string& fullPath, int64_t size);

// Text written into a TIC file or the BBS list stays on its line: control bytes (carriage
// returns and line feeds among them) become blanks.
std::string oneLine(std::string text);

}  // namespace ks
