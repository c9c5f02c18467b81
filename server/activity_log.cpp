#include "server/activity_log.h"

#include <cstdarg>
#include <vector>

#include "common/dates.h"
#include "common/text.h"
#include "platform/translation.h"
#include "server/version.h"

namespace ks {

std::string formatText(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    out.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

namespace {

// Formats with a plain text argument after date and time.
const char* textFormat(LogClass messageClass) {
  switch (messageClass) {
    case LogClass::FatalEnd: return "+ %s %s - %s\n\n";
    case LogClass::Missing: return plat::trMark("! %s %s - (Fehlt) %s\n");
    case LogClass::Caller: return plat::trMark(": %s %s - Request von %s\n");
    case LogClass::Event: return "+ %s %s - %s\n";
    case LogClass::NotFound: return plat::trMark("? %s %s - (Not found) %s\n");
    case LogClass::FileError: return plat::trMark("! %s %s - Datei-Fehler-Nr: %s\n");
    case LogClass::MaxFiles: return plat::trMark("- %s %s - (Max Files) %s\n");
    case LogClass::MaxKilos: return plat::trMark("- %s %s - (Max Kilos) %s\n");
    case LogClass::MaxMinutes: return plat::trMark("- %s %s - (Max Minit) %s\n");
    case LogClass::SentService: return plat::trMark("+ %s %s - (Sende Service) %s\n");
    case LogClass::PasswordError: return plat::trMark("+ %s %s - (PasswortError) %s\n");
    case LogClass::NoAccess: return plat::trMark("+ %s %s - (NoAccess) %s\n");
    case LogClass::OutOfMemory: return plat::trMark("! %s %s - (Speicherfehler) %s\n");
    case LogClass::NoRequest: return plat::trMark("+ %s %s - (NoRequest) %s\n");
    case LogClass::Requested: return plat::trMark("+ %s %s - (Frec) %s\n");
    case LogClass::Mailer: return plat::trMark("+ %s %s - Mailer: %s\n");
    case LogClass::SentRequestMail: return plat::trMark("+ %s %s - (Sende RequestMail) %s\n");
    case LogClass::SentSendFile: return plat::trMark("+ %s %s - (Sende SendDatei) %s\n");
    case LogClass::SentSendMail: return plat::trMark("+ %s %s - (Sende SendMail)  %s\n");
    case LogClass::NoResponseList: return plat::trMark("! %s %s - (Can't open Responselist) %s\n");
    case LogClass::NoBbsList: return plat::trMark("! %s %s - (Can't open BBS-File    )  %s\n");
    case LogClass::SentBbsList: return plat::trMark("+ %s %s - (Sende BBS-File )  %s\n");
    case LogClass::NoTicFile: return plat::trMark("! %s %s - (Can't open TIC-File    )  %s\n");
    case LogClass::SentTicFile: return plat::trMark("+ %s %s - (Sende TIC-File )  %s\n");
    case LogClass::Command: return plat::trMark(": %s %s - (Aufruf) %s");
    case LogClass::Removed: return plat::trMark("+ %s %s - Remove: %s\n");
    case LogClass::MaxLines: return plat::trMark("- %s %s - (Max Zeilen) %s\n");
    case LogClass::CommandsRefused: return plat::trMark("- %s %s - (Befehle)  %s\n");
    case LogClass::NotNewer: return plat::trMark("- %s %s - (Nicht neuer) %s\n");
    case LogClass::CallerFile: return plat::trMark("! %s %s - (kestal.usr) %s\n");
    default: return nullptr;
  }
}

// The line in the translation of the format, or in the German format when the translation
// does not print (the catalog lets none through that fails): a log line is never lost.
template <typename... Args>
std::string translatedLine(const char* german, Args... args) {
  std::string line = formatText(plat::tr(german), args...);
  return line.empty() ? formatText(german, args...) : line;
}

// The text of a line without control bytes, so that it stays one line of the log; only
// the command line of class 30 brings its own line end.
std::string oneLineText(std::string text, LogClass messageClass) {
  bool lineEnd = messageClass == LogClass::Command && !text.empty() && text.back() == '\n';
  if (lineEnd) text.pop_back();
  replaceControlBytes(text);
  if (lineEnd) text += '\n';
  return text;
}

}  // namespace

std::string fileErrorConsoleText(FileError number) {
  return " " + std::to_string(static_cast<int>(number));
}

std::string fileErrorLogText(FileError number) {
  return formatText("%2d", static_cast<int>(number));
}

bool ActivityLog::openLog(LogFile& log, const std::string& path) {
  files_.close(log.file);
  log.file = files_.open(path, "a");
  log.path = path;
  log.failed = false;
  return log.file != nullptr;
}

bool ActivityLog::open(const std::string& path) { return openLog(log_, path); }

void ActivityLog::close() { files_.close(log_.file); }

bool ActivityLog::openRequestFiles(const std::string& path) { return openLog(requestFiles_, path); }

void ActivityLog::closeRequestFiles() { files_.close(requestFiles_.file); }

std::string ActivityLog::formatLine(const std::string& text, LogClass messageClass,
                                    const std::string& date, const std::string& time) const {
  const char* d = date.c_str();
  const char* t = time.c_str();
  std::string clean = oneLineText(text, messageClass);
  switch (messageClass) {
    case LogClass::Sent:
      return translatedLine(plat::trMark("+ %s %s - (Sende %9lld) %s\n"), d, t,
                            static_cast<long long>(sentSize), clean.c_str());
    case LogClass::SentMagic:
      return translatedLine(plat::trMark("+ %s %s - (Sende Magic %9lld) %s\n"), d, t,
                            static_cast<long long>(sentSize), clean.c_str());
    case LogClass::OurAka:
      return formatText(": %s %s - OurAka %s Baud %d\n", d, t, ourAka.c_str(), baud);
    case LogClass::End:
      return formatText("+ %s %s - %s End\n\n", d, t, kVersionText);
    default: {
      const char* fmt = textFormat(messageClass);
      return fmt ? translatedLine(fmt, d, t, clean.c_str()) : std::string();
    }
  }
}

void ActivityLog::write(const std::string& text, LogClass messageClass) {
  if (!log_.file) return;
  put(log_, formatLine(text, messageClass, shortDateText(now_), timeText(now_)));
}

void ActivityLog::writeRequestFile(const std::string& text) {
  if (!requestFiles_.file) return;
  std::string path = text;
  std::string line =
      formatTime(now_, "%d.%m.%Y %H:%M:%S") + " " + replaceControlBytes(path) + "\n";
  put(requestFiles_, line);
}

void ActivityLog::put(LogFile& log, const std::string& line) {
  bool written = std::fwrite(line.data(), 1, line.size(), log.file) == line.size();
  if (std::fflush(log.file) == 0 && written) return;
  // The run goes on without its log: a log failure must not stop the delivery.
  if (log.failed || !console_) return;
  log.failed = true;
  console_->print(plat::tr("\nErr: Ich kann die Datei %s nicht schreiben !?!\n"),
                  files_.shown(log.path).c_str());
}

}  // namespace ks
