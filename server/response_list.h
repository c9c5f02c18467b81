// The response list that tells the mailer which files to send: every line of the run,
// each with the mark its mailer kind wants.
#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/translation.h"
#include "server/activity_log.h"

namespace ks {

constexpr int kMailerXenia = 2;
constexpr int kMailerBinkd = 9;

// How the mailer treats a listed file.
enum class Listing {
  Kept,       // an existing file that stays
  Temporary,  // a file made for this call only, deleted once sent
  Report,     // the report packet: listed as temporary, and only when the report goes out
};

// A line of the response list: the mark and the path. A temporary file gets "-" for binkd
// (mailer kind 9) and "^" otherwise; a kept file "+" for XENIA and binkd and no mark
// otherwise.
std::string responseLine(int mailerKind, Listing listing, const std::string& path);
const char* listingMark(int mailerKind, Listing listing);

// Whether the mailer understands the mark a line of the list begins with. binkd reads
// only "+", "-" and "="; the other mailers take a line without a mark as a file to send.
bool markKnown(int mailerKind, const std::string& line);

constexpr const char* kBinkdCannotList =
    plat::trMark("(Leerzeichen im Pfad: binkd kann die Datei nicht senden)");
constexpr const char* kControlByteInPath =
    plat::trMark("(Steuerzeichen im Pfad: nicht in die Responseliste)");

// Why the mailer cannot be given the absolute path in a response line, as the log says it;
// nullptr when it can. A control byte (a line feed in a file name) would end the line in
// every mailer; binkd reads a line only up to white space.
const char* whyNotListable(int mailerKind, const std::string& absolutePath);

// What writing the lines to the list came to.
enum class ListWrite { Written, NotOpened, Failed };

class ResponseList {
 public:
  struct Entry {
    Listing listing;
    std::string path;  // absolute
  };

  // Adds a line unless its path holds a control byte: a line feed in a file name would
  // give the mailer lines of the name's choosing. False when the line was refused.
  bool add(Listing listing, const std::string& path);
  // The temporary line of a path names another file instead; false when there is none.
  bool rename(const std::string& path, const std::string& newPath);
  void remove(const std::string& path);
  const std::vector<Entry>& entries() const { return entries_; }

  // Appends the lines to the list file; the report's line only when the report goes out.
  ListWrite append(plat::FileTable& files, const std::string& listPath, int mailerKind,
                   bool report) const;

 private:
  std::vector<Entry>::iterator temporary(const std::string& path);

  std::vector<Entry> entries_;
};

// The console and log lines of a list not written completely; false when the mailer would
// get only part of the answer, so that the run cannot be reported as done.
bool listWriteAccepted(ListWrite written, const std::string& shownPath, plat::Console& console,
                       ActivityLog& log);

// Creates or empties the list file at the start of the run; false when that failed.
bool startResponseList(plat::FileTable& files, const std::string& listPath);

}  // namespace ks
