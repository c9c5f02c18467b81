#include "server/config_text_check.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "common/text.h"
#include "platform/paths.h"
#include "platform/translation.h"
#include "server/activity_log.h"
#include "server/magic_names.h"
#include "server/named_requests.h"

namespace ks {

namespace {

// Keywords without which calls cannot be answered, and the error a call then ends with.
struct RequiredKeyword {
  const char* keyword;
  FileError error;
};
constexpr RequiredKeyword kRequiredKeywords[] = {
    {"KSHEADER", FileError::Template},      {"KSFOOTER", FileError::Footer},
    {"HDMAININDEX", FileError::MainIndex},  {"HDMAINPATHINDEX", FileError::PathIndex},
    {"HDMAINDESCINDEX", FileError::DescIndex}};

// Splits text at blanks into words.
std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

enum class NumberForm { Number, NotANumber, TooLarge };

// A whole decimal number, optionally signed, within 32 bits.
NumberForm numberForm(const std::string& text, int64_t& value) {
  size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (i == text.size()) return NumberForm::NotANumber;
  value = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return NumberForm::NotANumber;
    if (value <= INT32_MAX) value = value * 10 + (text[k] - '0');
  }
  if (text[0] == '-') value = -value;
  return value > INT32_MAX || value < INT32_MIN ? NumberForm::TooLarge : NumberForm::Number;
}

// HH:MM with two-digit hours 00-23 and minutes 00-59.
bool isClockTime(const std::string& text) {
  auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4))
    return false;
  return readNumber(text.substr(0, 2)) <= 23 && readNumber(text.substr(3, 2)) <= 59;
}

// A factor as 2 or 1.5.
bool isFactor(const std::string& text) {
  size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "0" : text.substr(dot + 1);
  auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(whole) && digits(fraction);
}

// zone:net/node, optionally .point and @domain.
bool isAddress(const std::string& text) {
  std::string address = text.substr(0, text.find('@'));
  size_t colon = address.find(':');
  size_t slash = address.find('/');
  if (colon == std::string::npos || slash == std::string::npos || slash < colon) return false;
  size_t dot = address.find('.', slash);
  int64_t value = 0;
  auto number = [&](size_t from, size_t to) {
    return numberForm(address.substr(from, to - from), value) == NumberForm::Number &&
           address[from] != '-' && address[from] != '+';
  };
  if (!number(0, colon) || !number(colon + 1, slash)) return false;
  if (dot == std::string::npos) return number(slash + 1, address.size());
  return number(slash + 1, dot) && number(dot + 1, address.size());
}

}  // namespace

bool oneOf(const std::string& keyword, std::initializer_list<const char*> keywords) {
  return std::any_of(keywords.begin(), keywords.end(), [&](const char* k) { return keyword == k; });
}

std::string magicEntryFault(const std::string& entry) {
  MagicEntry magic = parseMagicEntry(entry);
  if (!magic.path.empty()) return std::string();
  return formatText(plat::tr("%s ohne Ziel"), magic.name.c_str());
}

void ConfigTextCheck::add(const std::string& text, bool warning) {
  findings_.push_back({line_, keyword_.empty() ? text : keyword_ + ": " + text, warning});
}

void ConfigTextCheck::line(const CheckedLine& l) {
  line_ = l.number + 1;
  keyword_ = l.keyword;
  seen_.insert(l.keyword.empty() ? l.bare : l.keyword);
  if (l.keyword == "MAILER") binkdLine_ = l.value == "BINKD" ? line_ : 0;
  if (l.keyword == "PASSWORDFILE") noPasswordFileLine_ = l.value == "NEIN" ? line_ : 0;
  if (l.keyword == "DELREQUESTLIST") delRequestListLine_ = line_;
  if (l.keyword.empty() && !l.bare.empty())
    add(formatText(plat::tr("Schl\x81sselwort %s ohne Wert"), l.bare.c_str()));
  else if (l.keyword.empty())
    add(formatText(plat::tr("Unbekanntes Schl\x81sselwort %s"),
                   l.written.substr(0, l.written.find(' ')).c_str()));
  else
    checkValue(l);
}

void ConfigTextCheck::checkValue(const CheckedLine& l) {
  const std::string& k = l.keyword;
  if (oneOf(k, {"MINSPEED", "GOODLIMITFILES", "GOODLIMITMINUTEN", "GOODLIMITKILOBYTE",
                "MAXREQLINES"})) {
    checkNumber(l.value, false);
  } else if (k.size() > 6 && k.compare(1, 5, "LIMIT") == 0) {  // U, K and P limits
    checkNumber(l.value, true);
  } else if (k == "MAILER") {
    if (!oneOf(l.value, {"BINKLEY", "CANTALOUP", "T-MAIL", "XENIA", "BINKD"}))
      add(formatText(plat::tr("%s ist unbekannt (BINKLEY, CANTALOUP, T-MAIL, XENIA oder BINKD)"),
                     l.value.c_str()));
  } else if (k == "ADDRESS") {
    checkAddress(l.value);
  } else if (k == "NOREQTIME" || k == "CRAZYHOUR") {
    checkTimeWindow(l.value, k == "CRAZYHOUR");
  } else if (k == "LANGUAGE") {
    // Whether a catalog of a language name exists is for the disk to say.
    if (!plat::isLanguageName(l.setting))
      add(formatText(plat::tr("%s ist kein Sprachname (z.B. en oder en_GB)"), l.setting.c_str()));
  } else if (k == "DELREQUESTLIST") {
    checkTaskField(l.value, true);
  } else if (k != "USERAREANAME" && k.compare(0, 4, "USER") == 0) {
    // A value beginning with N is no, any other yes: "AUS" would switch it on.
    if (l.value.empty() || std::string("YJN").find(l.value[0]) == std::string::npos)
      add(formatText(plat::tr("%s ist weder Y noch N"), l.value.c_str()));
  } else if (k == "LOGFILE") {
    if (logLine_ != 0)
      add(formatText(
          plat::tr("steht schon in Zeile %d, die erste Logdatei bekommt keine End-Zeile"),
          logLine_));
    else
      logLine_ = line_;
  } else if (k == "MAGIC") {
    std::string fault = magicEntryFault(l.kept);
    if (!fault.empty()) add(fault);
  } else if (k == "SERVICE" || k == "REQUESTMAIL") {
    NamedEntry named = parseNamedEntry(l.value);
    if (named.path.empty())
      add(formatText(k == "SERVICE" ? plat::tr("%s ohne Programm") : plat::tr("%s ohne Datei"),
                     named.name.c_str()));
  } else if (k == "DRIVE") {
    char letter;
    std::string directory;
    if (!plat::parseDriveLine(l.kept, letter, directory))
      add(formatText(plat::tr("%s ist keine Zuordnung (z.B. DRIVE D: /media/cdrom)"),
                     l.kept.c_str()));
  }
}

void ConfigTextCheck::finish(int lines) {
  checkMissingKeywords(lines);
  // binkd's SRIF names no session password: with PASSWORDFILE NEIN the report packets of
  // protected sessions carry none, and a tosser that has a password for the link sets
  // them aside. A warning: a system whose links use no packet passwords runs as it should.
  warnUnderBinkd(noPasswordFileLine_, "PASSWORDFILE",
                 plat::trMark("NEIN mit MAILER BINKD (Zeile %d): binkd nennt kein "
                              "Sitzungspasswort, die Berichte an gesch\x81tzte Anrufer gehen "
                              "ohne Paketpasswort hinaus"));
  // binkd deletes the request list itself once kestal has ended; deleting it before makes
  // binkd log a failed unlink on every answered call. A warning: calls are answered.
  warnUnderBinkd(delRequestListLine_, "DELREQUESTLIST",
                 plat::trMark("mit MAILER BINKD (Zeile %d): binkd l\x94scht die Requestliste "
                              "selbst und meldet sonst bei jedem Anruf einen Fehler, die Zeile "
                              "streichen"));
}

// Named after the last line, where they would be added.
void ConfigTextCheck::checkMissingKeywords(int lines) {
  line_ = lines + 1;
  keyword_.clear();
  for (const RequiredKeyword& required : kRequiredKeywords)
    if (!seen_.count(required.keyword))
      add(formatText(plat::tr("Schl\x81sselwort %s fehlt, ein Anruf endet dann mit Err:%s"),
                     required.keyword, fileErrorConsoleText(required.error).c_str()));
}

// A warning on the line of a setting that does not suit MAILER BINKD; format names the
// MAILER line. None without both lines.
void ConfigTextCheck::warnUnderBinkd(int line, const char* keyword, const char* format) {
  if (binkdLine_ == 0 || line == 0) return;
  line_ = line;
  keyword_ = keyword;
  add(formatText(plat::tr(format), binkdLine_), true);
}

void ConfigTextCheck::checkNumber(const std::string& value, bool taskField) {
  std::string number = value;
  if (taskField) {
    size_t blank = value.find(' ');
    if (blank != std::string::npos) {
      if (!checkTaskField(value.substr(0, blank), false)) return;
      number = value.substr(blank + 1);
      trimBoth(number);
    }
  }
  int64_t parsed = 0;
  NumberForm form = numberForm(number, parsed);
  if (form == NumberForm::NotANumber)
    add(formatText(plat::tr("%s ist keine Zahl"), number.c_str()));
  else if (form == NumberForm::TooLarge)
    add(formatText(plat::tr("%s ist zu gro\xE1"), number.c_str()));
  else if (parsed < 0)
    add(formatText(plat::tr("%s ist kleiner als 0"), number.c_str()));
}

bool ConfigTextCheck::checkTaskField(const std::string& word, bool starAnywhere) {
  int64_t task = 0;
  bool star = word == "*" || (starAnywhere && word.find('*') != std::string::npos);
  if (star || (numberForm(word, task) == NumberForm::Number && task >= 0)) return true;
  add(formatText(plat::tr("Taskfeld %s ist weder * noch eine Tasknummer"), word.c_str()));
  return false;
}

void ConfigTextCheck::checkTimeWindow(const std::string& value, bool crazyHour) {
  std::vector<std::string> words = wordsOf(value);
  if (words.empty() || !checkTaskField(words[0], true)) return;
  size_t fields = crazyHour ? 6 : 2;
  if (words.size() != fields + 1) {
    add(formatText(plat::tr("%d statt %d Angaben nach dem Taskfeld"),
                   static_cast<int>(words.size() - 1), static_cast<int>(fields)));
    return;
  }
  for (size_t i = 1; i <= 2; ++i)
    if (!isClockTime(words[i]))
      return add(formatText(plat::tr("%s ist keine Uhrzeit HH:MM"), words[i].c_str()));
  if (words[2] < words[1])
    add(formatText(plat::tr("Ende %s vor Beginn %s, das Fenster gilt nie"), words[2].c_str(),
                   words[1].c_str()));
  if (!crazyHour) return;
  int64_t day = 0;
  if (words[3] != "*" && (numberForm(words[3], day) != NumberForm::Number || day < 1 || day > 7))
    add(formatText(plat::tr("Tag %s ist weder * noch 1 bis 7"), words[3].c_str()));
  for (size_t i = 4; i <= 6; ++i)
    if (!isFactor(words[i]))
      add(formatText(plat::tr("Faktor %s ist keine Zahl"), words[i].c_str()));
}

void ConfigTextCheck::checkAddress(const std::string& value) {
  size_t blank = value.find(' ');
  if (blank == std::string::npos) {
    add(formatText(plat::tr("Taskfeld fehlt, die Zeile gilt nicht (z.B. ADDRESS * %s)"),
                   value.c_str()));
    return;
  }
  if (!checkTaskField(value.substr(0, blank), false)) return;
  std::string address = value.substr(blank + 1);
  trimBoth(address);
  if (!isAddress(address))
    add(formatText(plat::tr("%s ist keine Adresse Zone:Netz/Node"), address.c_str()));
}

}  // namespace ks
