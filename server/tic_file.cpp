#include "server/tic_file.h"

#include <cstdio>

#include "common/copyright.h"
#include "common/crc32.h"
#include "common/dates.h"
#include "common/text.h"
#include "server/new_file.h"
#include "server/report.h"
#include "server/server_run.h"
#include "server/version.h"

namespace ks {

namespace {


// Where the first piece of a description longer than 45 characters ends: after the last
// blank of its first 46 characters, or after the 45th when there is none.
size_t pieceCut(const std::string& text) {
  size_t blank = text.rfind(' ', kDescriptionPieceWidth);
  return blank == std::string::npos ? kDescriptionPieceWidth : blank + 1;
}

// The next name of a TIC file: the checksum of file name, TIC counter, caller address and
// time. Every name made raises the counter, so a clash gives a new name on the next try.
std::string nextTicPath(ServerRun& run, const std::string& name, const std::string& time) {
  std::string key = name + std::to_string(run.ticCounter) + run.session.callerAddress + time;
  ++run.ticCounter;
  char file[16];
  std::snprintf(file, sizeof file, "%08x.tic", static_cast<unsigned>(nameChecksum(key)));
  return run.cfg.pktPath + file;
}

// The sysop name of the To line: a TIC processor reads the address after the line's first
// comma, so a comma in the name becomes a blank.
std::string recipientName(std::string name) {
  for (char& c : name)
    if (c == ',') c = ' ';
  return name;
}

void addLine(std::string& text, const std::string& line) {
  text += oneLine(line);
  text += "\r\n";
}

std::string ticText(const ServerRun& run, const std::string& name,
                    const std::string& description, const std::string& crc,
                    const std::tm& now) {
  const CallerRecord& caller = run.caller;
  const std::string& our = run.netmail.ourAddress;
  // The caller's whole address: a point refuses a file sent to its boss node.
  const std::string callerAddress = callerAddressWithPoint(run.session, run.netmail);
  std::string area = fieldText(caller.areaName);
  trimRight(area);
  std::string password = fieldText(caller.ticPassword);
  trimRight(password);
  std::string flat = oneLine(description);
  std::vector<std::string> pieces = splitDescription(flat);

  std::string text;
  addLine(text, "Area " + area);
  addLine(text, "Origin " + our);
  addLine(text, "From " + our);
  addLine(text, "To " + recipientName(run.session.callerName) + ", " + callerAddress);
  addLine(text, "File " + name);
  addLine(text, "Desc " + (flat.size() <= kDescriptionPieceWidth ? flat : pieces.front()));
  if (caller.ticLdescSwitch == kSwitchOn) {
    for (const std::string& piece : pieces) addLine(text, "Ldesc " + piece);
  }
  if (caller.ticCrcSwitch == kSwitchOn && !crc.empty()) addLine(text, "CRC " + crc);
  addLine(text, std::string("Created by ") + kTicVersion + " " + kCopyrightNotice);
  if (caller.ticPathSwitch == kSwitchOn) {
    addLine(text, "Path " + our + " @" + formatTime(now, "%Y%m%d.%H%M%S") + " " + kTicVersion);
  }
  addLine(text, "Seenby " + our);
  addLine(text, "Seenby " + callerAddress);
  // Only a protected session has proved that the caller is the one the password belongs to.
  if (!password.empty() && protectedSession(run.session)) addLine(text, "Pw " + password);
  return text;
}

void reportTicFailure(ServerRun& run, const std::string& path) {
  reportNotCreated(run.console, run.log, run.files.shown(path), "Tic-File", LogClass::NoTicFile);
}

}  // namespace

std::vector<std::string> splitDescription(const std::string& description) {
  std::vector<std::string> pieces;
  std::string rest = description;
  while (rest.size() > kDescriptionPieceWidth) {
    size_t cut = pieceCut(rest);
    std::string piece = rest.substr(0, cut);
    trimRight(piece);
    pieces.push_back(piece);
    rest.erase(0, cut);
    trimLeft(rest);
  }
  trimRight(rest);
  if (pieces.empty() || !rest.empty()) pieces.push_back(rest);
  return pieces;
}

std::string oneLine(std::string text) { return replaceControlBytes(text); }

void writeTic(ServerRun& run, const std::string& name, const std::string& description,
              const std::string& fullPath) {
  const std::tm& now = run.now;
  if (run.caller.ticSwitch == kSwitchOff) return;
  std::string time = formatTime(now, "%H:%M:%S");
  std::string path;
  FILE* file = createNewFile(
      run.files, [&](int) { return nextTicPath(run, name, time); }, path);
  if (!file) {
    reportTicFailure(run, path);
    return;
  }
  std::string crc;
  if (run.caller.ticCrcSwitch == kSwitchOn) {
    crc = fileChecksum(run.files.native(fullPath));
    if (crc.empty()) run.console.print("Error opening %s\n !", run.files.shown(fullPath).c_str());
  }
  if (!finishNewFile(run.files, file, path, ticText(run, name, description, crc, now))) {
    reportTicFailure(run, path);
    return;
  }
  run.log.write(run.files.shown(path), LogClass::SentTicFile);
  // Listed only once complete, at the place the response list gives it: right after the
  // file it goes with.
  run.responses.add(Listing::Temporary, run.files.absolute(path));
}

}  // namespace ks
