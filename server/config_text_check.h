// What the text of kestal.cfg alone shows wrong: unknown keywords, values that are no
// number, address, time or language name, and keywords a call cannot do without.
#pragma once
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace ks {

// A line of the configuration as the reader matched it.
struct CheckedLine {
  int number = 0;       // counted from 0, as the test announces it
  std::string keyword;  // the keyword the line matched; empty when none did
  std::string bare;     // a keyword that the line holds without a value
  std::string value;    // upper-cased
  std::string kept;     // as written
  std::string written;  // the whole line as written
  // What the line set, as the run uses it: the directory of PKTPATH and TEMPDIR, the file
  // of LOGFILE and REQUESTFILES, the language of LANGUAGE.
  std::string setting;
};

struct Finding {
  int line;  // counted from 1, as an editor counts
  std::string text;
  // Something that works, but likely not as the sysop means it; the test still passes.
  bool warning = false;
};

// Whether the keyword is one of the keywords.
bool oneOf(const std::string& keyword, std::initializer_list<const char*> keywords);

// The finding of a MAGIC entry that names no target; empty when it names one.
std::string magicEntryFault(const std::string& entry);

class ConfigTextCheck {
 public:
  // Checks the line's keyword and value.
  void line(const CheckedLine& line);
  // The whole file has been read, so many lines: checks what it lacks as a whole.
  void finish(int lines);
  // What was found, in the order found.
  const std::vector<Finding>& findings() const { return findings_; }

 private:
  void add(const std::string& text, bool warning = false);
  void checkValue(const CheckedLine& line);
  void checkNumber(const std::string& value, bool taskField);
  bool checkTaskField(const std::string& word, bool starAnywhere);
  void checkTimeWindow(const std::string& value, bool crazyHour);
  void checkAddress(const std::string& value);
  void checkMissingKeywords(int lines);
  void warnUnderBinkd(int line, const char* keyword, const char* format);

  std::vector<Finding> findings_;
  int line_ = 0;
  std::string keyword_;
  int logLine_ = 0;  // line of the first LOGFILE
  std::set<std::string> seen_;  // keywords that have a line, with or without a value
  int binkdLine_ = 0;           // line of the MAILER line when the last one says BINKD
  int delRequestListLine_ = 0;  // line of the last DELREQUESTLIST line
  int noPasswordFileLine_ = 0;  // line of the PASSWORDFILE line when the last one says NEIN
};

}  // namespace ks
