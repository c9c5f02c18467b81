// The BBS list: every file delivered in a run with its description, in the layout of a
// bulletin board's file list, sent to callers who want it.
#pragma once
#include <string>

#include "common/caller_record.h"
#include "platform/files.h"
#include "server/output_buffers.h"
#include "server/response_list.h"
#include "server/run_io.h"

namespace ks {

// The list's path: the packet's path with ".bbs" in place of ".pkt".
std::string bbsListPathFor(const std::string& packetPath);

// The list's line in the response list, marked for deletion after sending; the run adds
// it when it starts the response list, if the caller wants the list.
void addBbsListResponseLine(ResponseList& responses, const CallerRecord& caller,
                            const plat::FileTable& files, const std::string& packetPath);

// Writes the list beside the report's packet when the caller wants it; empty when nothing
// was delivered. Should the list's name be taken, the list gets the first free name ending
// in 1, 2, ... and its response line follows. When the list cannot be written its response
// line is dropped.
void writeBbsList(const RunIo& io, const CallerRecord& caller, const std::string& packetPath,
                  const BbsListBuffer& list, ResponseList& responses);

}  // namespace ks
