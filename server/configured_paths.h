// The configured paths of a run, resolved to their native form once the configuration is
// opened (its drives mapped, its temporary directory made) and kept: every later use finds
// the file without searching each directory again.
#pragma once
#include <vector>

#include "platform/files.h"
#include "server/config.h"

namespace ks {

// The native form of a configured path, text upper-cased from written, looked for first as
// written; text itself when it cannot be resolved (an unmapped drive) or its native form
// would not read back as the same path.
std::string configuredPath(const plat::FileTable& files, const std::string& written,
                           const std::string& text);

// The directories of cfg that names are put in (PKTPATH, TEMPDIR) take their native form;
// every file it names is kept in files to be resolved on its first use. Each is looked for
// first in the case its line wrote it; the PASSWORDFILE value NEIN names no file.
void resolveConfiguredPaths(plat::FileTable& files, const std::vector<WrittenPath>& written,
                            ServerConfig& cfg);

}  // namespace ks
