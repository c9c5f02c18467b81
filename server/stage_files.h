// What the stages answering outside the area indexes (magic names, services, request
// mail, send-file and send-mail entries) share: the file checks, the missing-file message
// and the lines of their refusals.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "server/request_entries.h"

namespace ks {

struct ServerRun;
struct ServerConfig;

constexpr const char* kBinkdCannotList = "(Leerzeichen im Pfad: binkd kann die Datei nicht senden)";
constexpr const char* kControlByteInPath = "(Steuerzeichen im Pfad: nicht in die Responseliste)";

// The name column of the report tables: the name left-aligned in 12 characters; a longer
// name stays whole and pushes the rest of the line to the right.
std::string nameColumn(const std::string& name);
// A line of the answered table: the name column, the size right-aligned in 9 characters,
// two blanks and the text.
std::string sizedLine(const std::string& name, int64_t size, const std::string& text);
// A line of the refusals of these stages: the name column, two blanks and the text.
std::string extraRefusalLine(const std::string& name, const std::string& text);

// Why the mailer cannot be given the absolute path in a response line, as the log says it;
// nullptr when it can. A control byte (a line feed in a file name) would end the line in
// every mailer; binkd reads a line only up to white space.
const char* whyNotListable(const ServerConfig& cfg, const std::string& absolutePath);

// Whether the path names a regular file that opens for reading; its size and date go
// into info.
bool readableFile(ServerRun& run, const std::string& path, plat::FileInfo& info);

// Console and log lines of a file that is not there; why, when given, follows in the log.
void reportMissingFile(ServerRun& run, const std::string& path, const std::string& why = "");
// The same for a path already in the form messages show.
void reportMissingShown(ServerRun& run, const std::string& shown, const std::string& why = "");

// The request's text as a stage that answered it leaves it: cut before its first " !",
// or before its first blank when it has none.
void cutAnsweredText(RequestEntry& entry);

}  // namespace ks
