// The packet password for the caller's address: from the operator's password file, or
// the session password of the SRIF when PASSWORDFILE is NEIN.
#pragma once
#include <string>

#include "server/run_io.h"

namespace ks {

// passwordFile as PASSWORDFILE names it; sessionPassword the SRIF's.
std::string lookupPacketPassword(const RunIo& io, const std::string& passwordFile,
                                 const std::string& sessionPassword,
                                 const std::string& callerAddress);

}  // namespace ks
