// The lines a service program adds to the response list: the mailer reads only lines whose
// mark it knows, so lines with another mark are taken out again and named.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"

namespace ks {

// The names under which a service program is given the marks of the configured mailer:
// for a file made for this call (deleted once sent) and for a file that stays.
constexpr const char* kTemporaryMarkVariable = "KESTAL_TEMPMARK";
constexpr const char* kKeptMarkVariable = "KESTAL_KEEPMARK";

// The variables a service program is started with.
plat::Environment serviceEnvironment(int mailerKind);

// The lines a service added, split by whether the mailer knows their mark: what stays in
// the list (kept, line ends as written) and the lines taken out (without their line ends).
struct ServiceLines {
  std::string kept;
  std::vector<std::string> refused;
};
ServiceLines splitServiceLines(const std::string& added, int mailerKind);

// The size of the list file now: where the lines of the next service begin.
int64_t listEnd(plat::FileTable& files, const std::string& listPath);

// Takes the lines after offset whose mark the mailer does not know out of the list file,
// which is replaced whole; the lines taken out. False when the file could not be read or
// replaced: then it stays as the service left it.
bool takeOutUnknownMarks(plat::FileTable& files, const std::string& listPath, int64_t offset,
                         int mailerKind, std::vector<std::string>& refused);

}  // namespace ks
