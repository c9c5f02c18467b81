#include "server/magic_names.h"

#include "common/text.h"
#include "platform/clock.h"
#include "platform/dir_pattern.h"
#include "platform/translation.h"
#include "server/file_checks.h"
#include "server/report_lines.h"
#include "server/response_list.h"
#include "server/sent_file_output.h"
#include "server/server_run.h"
#include "server/tic_file.h"

namespace ks {

namespace {

constexpr const char* kMagicRequest = "Magic-Request";
constexpr const char* kMagicMissing = plat::trMark("MagicFile z.Zt. nicht vorhanden");
constexpr char kNewestMark = '#';
constexpr int kYearBase = 1980 - 100;

// The part of a path after its directory.
std::string fileNameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool onNoRequestList(const ServerConfig& cfg, const std::string& name) {
  std::string upper = upperCopy(name);
  for (const std::string& entry : cfg.noRequest)
    if (entry == upper) return true;
  return false;
}

// Lists, logs and records one file sent for a magic name; false when the call sends
// that file already.
bool sendOne(const SentFileOutput& out, const MagicEntry& magic, const std::string& name,
             const std::string& fullPath, int64_t size) {
  std::string listed = out.io.files.absolute(fullPath);
  if (!out.sentFiles.insert(listed).second) return false;
  out.responses.add(Listing::Kept, listed);
  ActivityLog& log = out.io.log;
  if (log.requestFilesActive()) log.writeRequestFile(listed);
  out.totals.totalBytes += size;
  log.sentSize = size;
  log.write(out.io.files.shown(fullPath), LogClass::SentMagic);
  // The caller's TIC processor looks for the file under the name it arrives with.
  const std::string sent = fileNameOf(listed);
  if (!magic.description.empty()) {
    out.bbsList.add(sent, magic.description);
    writeTic(out.tic, sent, magic.description, fullPath, size);
    addDescribedFileLines(out.report, name, size, magic.description);
    return true;
  }
  out.report.add(sizedLine(name, size, std::string(kMagicRequest) + " -> " + magic.name));
  out.bbsList.add(sent, kMagicRequest);
  writeTic(out.tic, sent, kMagicRequest, fullPath, size);
  return true;
}

}  // namespace

MagicEntry parseMagicEntry(const std::string& written) {
  MagicEntry magic;
  std::string rest = written;
  magic.description = cutAfter(rest, "$");
  trimLeft(magic.description);
  trimRight(rest);
  upperCaseDe(rest);
  static_cast<NamedEntry&>(magic) = parseNamedEntry(rest);
  magic.shown = rest.substr(0, rest.find(" !"));
  magic.pattern = (magic.name + magic.path).find_first_of("*?") != std::string::npos;
  return magic;
}

int64_t newestFileKey(const std::tm& modified) {
  int64_t key = modified.tm_year + 1900 - kYearBase;
  key = key * 100 + modified.tm_mon + 1;
  key = key * 100 + modified.tm_mday;
  key = key * 100 + modified.tm_hour;
  return key * 10 + modified.tm_min / 10;
}

namespace {

struct MagicOutcome {
  bool missing = false;   // nothing there for the target
  bool notNewer = false;  // an update request: files there, but none written after its time
  int sent = 0;
};

MagicOutcome sendMagicFile(const SentFileOutput& out, const ServerConfig& cfg,
                           const MagicEntry& magic, std::optional<int64_t> newerThan) {
  MagicOutcome outcome;
  plat::FileInfo info;
  if (!sendableFile(out.io, cfg.mailerKind, magic.path, info))
    outcome.missing = true;
  else if (!isNewer(info, newerThan))
    outcome.notNewer = true;
  else
    outcome.sent = sendOne(out, magic, fileNameOf(magic.path), magic.path, info.size) ? 1 : 0;
  return outcome;
}

// Every file of the pattern (newest mode: the newest) that an update request lets go out.
MagicOutcome sendMagicPattern(const SentFileOutput& out, const ServerConfig& cfg,
                              const MagicEntry& magic, std::optional<int64_t> newerThan) {
  MagicOutcome outcome;
  const RunIo& io = out.io;
  std::string pattern = magic.path;
  bool newest = !pattern.empty() && pattern[0] == kNewestMark;
  if (newest) pattern.erase(0, 1);
  size_t cut = pattern.find_last_of("\\/:");
  std::string directory = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);

  int matched = 0, newer = 0;
  int64_t bestKey = 0;
  plat::DirEntry best;
  bool haveBest = false;
  for (const plat::DirEntry& found : plat::matchingFiles(io.files, directory, fileNameOf(pattern))) {
    // A file not to be requested ends the pattern: what was sent stays sent.
    if (onNoRequestList(cfg, found.name)) return outcome;
    std::string fullPath = directory + found.name;
    if (!listableFile(io, cfg.mailerKind, fullPath)) continue;
    ++matched;
    if (newest) {
      int64_t key = newestFileKey(plat::localTimeOf(found.info.modified));
      if (!haveBest || key >= bestKey) {  // among equal keys the file found last wins
        bestKey = key;
        best = found;
        haveBest = true;
      }
    } else if (isNewer(found.info, newerThan)) {
      ++newer;
      if (sendOne(out, magic, found.name, fullPath, found.info.size)) ++outcome.sent;
    }
  }
  if (matched == 0) {
    reportMissingFile(io.console, io.log, io.files.shown(pattern));
    outcome.missing = true;
  } else if (newest && isNewer(best.info, newerThan)) {
    ++newer;
    outcome.sent = sendOne(out, magic, best.name, directory + best.name, best.info.size) ? 1 : 0;
  }
  outcome.notNewer = matched > 0 && newer == 0;
  return outcome;
}

}  // namespace

void answerMagicNames(ServerRun& run, std::vector<RequestEntry>& entries) {
  const SentFileOutput out = run.sentFileOutput();
  for (const std::string& written : run.cfg.magic) {
    MagicEntry magic = parseMagicEntry(written);
    answerNamedRequests(run.namedRequestOutput(), magic, "\nMagic    ", entries,
                        [&](const RequestEntry& request) {
      MagicOutcome outcome = magic.pattern
                                 ? sendMagicPattern(out, run.cfg, magic, request.newerThan)
                                 : sendMagicFile(out, run.cfg, magic, request.newerThan);
      if (outcome.missing) {
        run.extraRefusals.push_back(extraRefusalLine(magic.name, plat::tr(kMagicMissing)));
        run.console.print("\nMagic ?? %s", magic.name.c_str());
      } else if (outcome.notNewer) {
        run.extraRefusals.push_back(extraRefusalLine(magic.name, notNewerText()));
        run.log.write(magic.name, LogClass::NotNewer);
        run.console.print("\nNotNewer %s", magic.name.c_str());
      } else {
        run.totals.answeredFiles += outcome.sent;
      }
      return true;
    });
  }
}

}  // namespace ks
