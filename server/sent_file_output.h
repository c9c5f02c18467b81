// Where a file sent to the caller is recorded, as the area delivery and the magic names
// take it.
#pragma once
#include <set>
#include <string>

#include "server/output_buffers.h"
#include "server/request_entries.h"
#include "server/response_list.h"
#include "server/run_io.h"
#include "server/tic_file.h"

namespace ks {

// The files this call sends already, the totals, the response list, the BBS list, the
// report and the TIC file.
struct SentFileOutput {
  RunIo io;
  std::set<std::string>& sentFiles;
  RunTotals& totals;
  ResponseList& responses;
  BbsListBuffer& bbsList;
  ReportBuffer& report;
  TicOutput tic;
};

}  // namespace ks
