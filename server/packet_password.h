// The packet password for the caller's address: from the operator's password file, or
// the session password of the SRIF when PASSWORDFILE is NEIN.
#pragma once
#include <string>

namespace ks {

struct ServerRun;

std::string lookupPacketPassword(ServerRun& run, const std::string& callerAddress);

}  // namespace ks
