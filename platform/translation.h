// The language the programs speak. Their texts are written in German, code page 850;
// German is built in and needs no catalog. Another language comes from the message
// catalog "kestal.mo" of that language (gettext's layout: <dir>/<lang>/LC_MESSAGES/), so a
// new language needs a catalog and no code. Like gettext, the language is the process's.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/message_catalog.h"

namespace plat {

// The text in the language of the process: the translation of the catalog in use, or the
// German text itself. A translated format has the same conversions as the German one.
const char* tr(const char* german) __attribute__((format_arg(1)));
inline std::string tr(const std::string& german) { return tr(german.c_str()); }
// The text for a count in the language of the process: the catalog's form for it (by the
// catalog's plural rule), or the German singular for 1 and the German plural otherwise.
const char* trn(const char* german, const char* germanPlural, unsigned long count)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));
// Marks a text for translation where it is defined (a table); tr() translates it at use.
constexpr const char* trMark(const char* german) { return german; }

// Whether the text is a language name as the catalogs are named: two or three small
// letters, optionally "_" and a territory of two capitals ("en", "en_GB"). Nothing else
// names a language: the name becomes part of a catalog's path.
bool isLanguageName(const std::string& name);

// The languages the locale asks for, in the order gettext takes them: none in the C and
// POSIX locale, else LANGUAGE (a colon-separated list), else the language of LC_ALL,
// LC_MESSAGES or LANG, the first of them set. "en_GB.UTF-8@euro" gives "en_GB". A value
// that names no language is ignored, as if it were not set.
std::vector<std::string> localeLanguages(
    const std::function<std::string(const char*)>& environment);
std::vector<std::string> localeLanguages();

// The language a configuration line names, whatever its case ("EN_GB" gives "en_GB"):
// the language in small letters, the territory in capitals, as the catalogs are named.
std::string languageOfSetting(const std::string& value);

// Where the catalogs are looked for: the share/locale directory beside the program's own
// directory (a build tree or any install prefix), then the one of the installation.
std::vector<std::string> catalogDirectories();

// Speaks the language: "de", "C", "POSIX" or empty give German; "en_GB" takes the
// catalog of en_GB, else of en. False, and the language as it was, when the text names no
// language or no catalog of it is found.
bool useLanguage(const std::string& language,
                 const std::vector<std::string>& directories = catalogDirectories());
// Speaks the first language of the list that is German or has a catalog.
void useLanguages(const std::vector<std::string>& languages,
                  const std::vector<std::string>& directories = catalogDirectories());
// Whether the language is German or has a catalog in the directories.
bool languageKnown(const std::string& language,
                   const std::vector<std::string>& directories = catalogDirectories());

}  // namespace plat
