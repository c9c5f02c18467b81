#include "server/tic_file.h"

#include <cstdio>
#include <optional>

#include "common/copyright.h"
#include "common/crc32.h"
#include "common/dates.h"
#include "common/text.h"
#include "platform/translation.h"
#include "server/new_file.h"
#include "server/report.h"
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
std::string nextTicPath(const TicOutput& out, const std::string& name, const std::string& time) {
  std::string key = name + std::to_string(out.counter) + out.session.callerAddress + time;
  ++out.counter;
  char file[16];
  std::snprintf(file, sizeof file, "%08x.tic", static_cast<unsigned>(nameChecksum(key)));
  return out.pktPath + file;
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

// The text of a TIC file; the CRC line when the checksum was taken.
std::string ticText(const TicOutput& out, const std::string& name, int64_t size,
                    const std::string& description, const std::optional<std::string>& crc) {
  const CallerRecord& caller = out.caller;
  const std::string& our = out.netmail.ourAddress;
  // The caller's whole address: a point refuses a file sent to its boss node.
  const std::string callerAddress = callerAddressWithPoint(out.session, out.netmail);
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
  addLine(text, "To " + recipientName(out.session.callerName) + ", " + callerAddress);
  addLine(text, "File " + name);
  // TIC processors check the received file against it.
  addLine(text, "Size " + std::to_string(size));
  addLine(text, "Desc " + (flat.size() <= kDescriptionPieceWidth ? flat : pieces.front()));
  if (caller.ticLdescSwitch == kSwitchOn) {
    for (const std::string& piece : pieces) addLine(text, "Ldesc " + piece);
  }
  if (crc) addLine(text, "CRC " + *crc);
  addLine(text, std::string("Created by ") + kTicVersion + " " + kCopyrightNotice);
  if (caller.ticPathSwitch == kSwitchOn) {
    addLine(text, "Path " + our + " @" + formatTime(out.now, "%Y%m%d.%H%M%S") + " " + kTicVersion);
  }
  addLine(text, "Seenby " + our);
  addLine(text, "Seenby " + callerAddress);
  // Only a protected session has proved that the caller is the one the password belongs to.
  if (!password.empty() && protectedSession(out.session)) addLine(text, "Pw " + password);
  return text;
}

void reportTicFailure(const RunIo& io, const std::string& path) {
  reportNotCreated(io.console, io.log, io.files.shown(path), plat::trMark("Tic-File"),
                   LogClass::NoTicFile);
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

void writeTic(const TicOutput& out, const std::string& name, const std::string& description,
              const std::string& fullPath, int64_t size) {
  if (out.caller.ticSwitch == kSwitchOff) return;
  const RunIo& io = out.io;
  std::string time = formatTime(out.now, "%H:%M:%S");
  std::string path;
  FILE* file = createNewFile(
      io.files, [&](int) { return nextTicPath(out, name, time); }, path);
  if (!file) {
    reportTicFailure(io, path);
    return;
  }
  // Taken only for a caller who wants the CRC line.
  std::optional<std::string> crc;
  if (out.caller.ticCrcSwitch == kSwitchOn) {
    std::optional<std::string> native = io.files.native(fullPath);
    if (native) crc = fileChecksum(*native);
    if (!crc) io.console.print("Error opening %s\n !", io.files.shown(fullPath).c_str());
  }
  if (!finishNewFile(io.files, file, path, ticText(out, name, size, description, crc))) {
    reportTicFailure(io, path);
    return;
  }
  io.log.write(io.files.shown(path), LogClass::SentTicFile);
  // Listed only once complete, at the place the response list gives it: right after the
  // file it goes with.
  out.responses.add(Listing::Temporary, io.files.absolute(path));
}

}  // namespace ks
