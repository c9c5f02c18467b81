// The activity log (one classed line per event) and the request-files log.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/console.h"
#include "platform/files.h"

namespace ks {

// Message classes of the activity log.
enum class LogClass : int {
  FatalEnd = 1, Missing = 2, Sent = 3, Caller = 4, Event = 5, NotFound = 6, SentMagic = 7,
  FileError = 8, MaxFiles = 9, MaxKilos = 10, MaxMinutes = 11, SentService = 12,
  PasswordError = 13, NoAccess = 14, OurAka = 15, OutOfMemory = 16, NoRequest = 17,
  Requested = 18, Mailer = 19, End = 21, SentRequestMail = 22, SentSendFile = 23,
  SentSendMail = 24, NoResponseList = 25, NoBbsList = 26, SentBbsList = 27, NoTicFile = 28,
  SentTicFile = 29, Command = 30, Removed = 31, MaxLines = 33,
  CommandsRefused = 35, NotNewer = 36, CallerFile = 37
};

// The numbers of the file errors, shown on the console ("Err: 13.") and logged in class
// FileError ("13", " 6").
enum class FileError : int {
  PathIndex = 1, RequestList = 2, MainIndex = 3, Packet = 5, Template = 6, Srif = 7,
  Config = 8, DescIndex = 9, Footer = 11, PasswordFile = 12, NotFoundTemplate = 13,
  CrazyTemplate = 20, ServiceNetmail = 22, RequestFiles = 33
};

// printf into a string: the log's lines and the other texts made of a translated format.
std::string formatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The number of a file error as the console shows it after "Err:", and as the log.
std::string fileErrorConsoleText(FileError number);
std::string fileErrorLogText(FileError number);

class ActivityLog {
 public:
  // now: the time every line of this log is written with; console: where the first line
  // a log cannot take is said (none: not said).
  ActivityLog(plat::FileTable& files, const std::tm& now, plat::Console* console = nullptr)
      : files_(files), now_(now), console_(console) {}

  // Opens the activity log for appending; a previous one is closed. False on failure.
  bool open(const std::string& path);
  void close();

  bool openRequestFiles(const std::string& path);
  bool requestFilesActive() const { return requestFiles_.file != nullptr; }
  void closeRequestFiles();
  // After the file table closed everything.
  void forgetFiles() { log_.file = requestFiles_.file = nullptr; }

  // One line of the given class; classes not in the table write nothing.
  void write(const std::string& text, LogClass messageClass);
  void writeRequestFile(const std::string& text);

  // The line of a class for the given date and time texts, without writing it. Control
  // bytes of the text become blanks: every event stays one line.
  std::string formatLine(const std::string& text, LogClass messageClass,
                         const std::string& date, const std::string& time) const;

  // Values that some classes show: size of the file just sent (3, 7),
  // our address and the caller's speed (15).
  int64_t sentSize = 0;
  std::string ourAka;
  int baud = 0;

 private:
  // One of the logs, opened for appending.
  struct LogFile {
    FILE* file = nullptr;
    std::string path;
    bool failed = false;  // a line could not be written; said once
  };
  bool openLog(LogFile& log, const std::string& path);
  // Writes a line to one of the logs; the first line a log cannot take is said once.
  void put(LogFile& log, const std::string& line);

  plat::FileTable& files_;
  const std::tm& now_;
  plat::Console* console_;
  LogFile log_, requestFiles_;
};

}  // namespace ks
