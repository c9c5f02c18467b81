#include "server/activity_log.h"

#include <cstdarg>
#include <vector>

#include "common/dates.h"
#include "common/text.h"

namespace ks {

namespace {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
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

// Formats with a plain text argument after date and time.
const char* textFormat(int messageClass) {
  switch (messageClass) {
    case 1: return "+ %s %s - %s\n\n";
    case 2: return "! %s %s - (Fehlt) %s\n";
    case 4: return ": %s %s - Request von %s\n";
    case 5: return "+ %s %s - %s\n";
    case 6: return "? %s %s - (Not found) %s\n";
    case 8: return "! %s %s - Datei-Fehler-Nr: %s\n";
    case 9: return "- %s %s - (Max Files) %s\n";
    case 10: return "- %s %s - (Max Kilos) %s\n";
    case 11: return "- %s %s - (Max Minit) %s\n";
    case 12: return "+ %s %s - (Sende Service) %s\n";
    case 13: return "+ %s %s - (PasswortError) %s\n";
    case 14: return "+ %s %s - (NoAccess) %s\n";
    case 16: return "! %s %s - (Speicherfehler) %s\n";
    case 17: return "+ %s %s - (NoRequest) %s\n";
    case 18: return "+ %s %s - (Frec) %s\n";
    case 19: return "+ %s %s - Mailer: %s\n";
    case 22: return "+ %s %s - (Sende RequestMail) %s\n";
    case 23: return "+ %s %s - (Sende SendDatei) %s\n";
    case 24: return "+ %s %s - (Sende SendMail)  %s\n";
    case 25: return "! %s %s - (Can't open Responselist) %s\n";
    case 26: return "! %s %s - (Can't open BBS-File    )  %s\n";
    case 27: return "+ %s %s - (Sende BBS-File )  %s\n";
    case 28: return "! %s %s - (Can't open TIC-File    )  %s\n";
    case 29: return "+ %s %s - (Sende TIC-File )  %s\n";
    case 30: return ": %s %s - (Aufruf) %s";
    case 31: return "+ %s %s - Remove: %s\n";
    case 33: return "- %s %s - (Max Zeilen) %s\n";
    default: return nullptr;
  }
}

// The text of a line without control bytes, so that it stays one line of the log; only
// the command line of class 30 brings its own line end.
std::string oneLineText(std::string text, int messageClass) {
  bool lineEnd = messageClass == LogClass::Command && !text.empty() && text.back() == '\n';
  if (lineEnd) text.pop_back();
  replaceControlBytes(text);
  if (lineEnd) text += '\n';
  return text;
}

}  // namespace

bool ActivityLog::open(const std::string& path) {
  close();
  log_ = files_.open(path, "a");
  return log_ != nullptr;
}

void ActivityLog::close() { files_.close(log_); }

bool ActivityLog::openRequestFiles(const std::string& path) {
  closeRequestFiles();
  requestFiles_ = files_.open(path, "a");
  return requestFiles_ != nullptr;
}

void ActivityLog::closeRequestFiles() { files_.close(requestFiles_); }

std::string ActivityLog::formatLine(const std::string& text, int messageClass,
                                    const std::string& date, const std::string& time) const {
  const char* d = date.c_str();
  const char* t = time.c_str();
  std::string clean = oneLineText(text, messageClass);
  switch (messageClass) {
    case 3:
      return format("+ %s %s - (Sende %9lld) %s\n", d, t, static_cast<long long>(sentSize),
                    clean.c_str());
    case 7:
      return format("+ %s %s - (Sende Magic %9lld) %s\n", d, t,
                    static_cast<long long>(sentSize), clean.c_str());
    case 15:
      return format(": %s %s - OurAka %s Baud %d\n", d, t, ourAka.c_str(), baud);
    case 21:
      return format("+ %s %s - Kestal V1.12l Gamma End\n\n", d, t);
    default: {
      const char* fmt = textFormat(messageClass);
      return fmt ? format(fmt, d, t, clean.c_str()) : std::string();
    }
  }
}

void ActivityLog::write(const std::string& text, int messageClass) {
  if (!log_) return;
  std::string line = formatLine(text, messageClass, shortDateText(now_), timeText(now_));
  std::fwrite(line.data(), 1, line.size(), log_);
  std::fflush(log_);
}

void ActivityLog::writeRequestFile(const std::string& text) {
  if (!requestFiles_) return;
  std::string path = text;
  std::string line =
      formatTime(now_, "%d.%m.%Y %H:%M:%S") + " " + replaceControlBytes(path) + "\n";
  std::fwrite(line.data(), 1, line.size(), requestFiles_);
  std::fflush(requestFiles_);
}

}  // namespace ks
