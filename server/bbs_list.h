// The BBS list: every file delivered in a run with its description, in the layout of a
// bulletin board's file list, sent to callers who want it.
#pragma once
#include <string>

#include "common/caller_record.h"
#include "platform/files.h"
#include "server/response_list.h"

namespace ks {

struct ServerRun;

// The list's path: the packet's path with ".bbs" in place of ".pkt".
std::string bbsListPathFor(const std::string& packetPath);

// The list's line in the response list, marked for deletion after sending; the run adds
// it when it starts the response list, if the caller wants the list.
void addBbsListResponseLine(ResponseList& responses, const CallerRecord& caller,
                            const plat::FileTable& files, const std::string& packetPath);

// Writes the list from the run's BbsListBuffer when the caller wants it; empty when
// nothing was delivered. Should the list's name be taken, the list gets the first free
// name ending in 1, 2, ... and its response line follows. When the list cannot be
// written its response line is dropped.
void writeBbsList(ServerRun& run);

}  // namespace ks
