#include "platform/translation.h"

#include <unistd.h>

#include <optional>

#include "platform/code_page.h"
#include "platform/environment.h"

#ifndef KESTAL_LOCALEDIR
#define KESTAL_LOCALEDIR "/usr/share/locale"
#endif

namespace plat {

namespace {

constexpr const char* kDomain = "kestal.mo";

struct Language {
  std::optional<MessageCatalog> owned;
  const MessageCatalog* active = nullptr;
};

Language& language() {
  static Language current;
  return current;
}

bool isSmallLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

bool isCLocale(const std::string& name) { return name == "C" || name == "POSIX"; }

bool isGerman(const std::string& name) {
  return name.empty() || isCLocale(name) || (isLanguageName(name) && name.compare(0, 2, "de") == 0);
}

// "en_GB.UTF-8@euro" -> "en_GB"
std::string withoutCodeset(const std::string& locale) {
  return locale.substr(0, locale.find_first_of(".@"));
}

// The catalog of the language or, for "en_GB", of "en".
std::optional<MessageCatalog> findCatalog(const std::string& name,
                                          const std::vector<std::string>& directories) {
  std::vector<std::string> candidates{name};
  if (name.find('_') != std::string::npos) candidates.push_back(name.substr(0, name.find('_')));
  for (const std::string& candidate : candidates)
    for (const std::string& dir : directories) {
      auto catalog = MessageCatalog::load(dir + "/" + candidate + "/LC_MESSAGES/" + kDomain);
      if (catalog) return catalog;
    }
  return std::nullopt;
}

std::string programDirectory() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", &path[0], path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return std::string();
  path.resize(static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

}  // namespace

bool isLanguageName(const std::string& name) {
  size_t letters = 0;
  while (letters < name.size() && isSmallLetter(name[letters])) ++letters;
  if (letters < 2 || letters > 3) return false;
  if (letters == name.size()) return true;
  return name.size() == letters + 3 && name[letters] == '_' && isCapital(name[letters + 1]) &&
         isCapital(name[letters + 2]);
}

const char* tr(const char* german) {
  const MessageCatalog* catalog = language().active;
  if (!catalog) return german;
  const char* translation = catalog->find(german);
  return translation ? translation : german;
}

const char* trn(const char* german, const char* germanPlural, unsigned long count) {
  const MessageCatalog* catalog = language().active;
  const char* translation = catalog ? catalog->find(german, count) : nullptr;
  if (translation) return translation;
  return count == 1 ? german : germanPlural;
}

std::vector<std::string> localeLanguages(
    const std::function<std::string(const char*)>& environment) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = withoutCodeset(environment(name));
    if (isCLocale(locale) || isLanguageName(locale)) break;
    locale.clear();
  }
  if (locale.empty() || isCLocale(locale)) return {};
  std::vector<std::string> languages;
  std::string list = environment("LANGUAGE");
  for (size_t begin = 0; begin <= list.size();) {
    size_t end = list.find(':', begin);
    if (end == std::string::npos) end = list.size();
    std::string entry = withoutCodeset(list.substr(begin, end - begin));
    if (isLanguageName(entry)) languages.push_back(entry);
    begin = end + 1;
  }
  if (languages.empty()) languages.push_back(locale);
  return languages;
}

std::vector<std::string> localeLanguages() {
  return localeLanguages([](const char* name) { return environmentValue(name); });
}

std::string languageOfSetting(const std::string& value) {
  std::string language = value;
  size_t territory = language.find('_');
  for (size_t i = 0; i < language.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(language[i]);
    language[i] = static_cast<char>(i < territory ? lowerChar(c) : upperChar(c));
  }
  return language;
}

std::vector<std::string> catalogDirectories() {
  std::vector<std::string> dirs;
  std::string own = programDirectory();
  if (!own.empty()) dirs.push_back(own + "/../share/locale");
  dirs.push_back(KESTAL_LOCALEDIR);
  return dirs;
}

bool useLanguage(const std::string& name, const std::vector<std::string>& directories) {
  Language& current = language();
  std::optional<MessageCatalog> catalog;
  if (!isGerman(name)) {
    if (!isLanguageName(name)) return false;
    catalog = findCatalog(name, directories);
    if (!catalog) return false;
  }
  current.owned = std::move(catalog);
  current.active = current.owned ? &*current.owned : nullptr;
  return true;
}

void useLanguages(const std::vector<std::string>& languages,
                  const std::vector<std::string>& directories) {
  for (const std::string& name : languages)
    if (useLanguage(name, directories)) return;
  useLanguage(std::string(), directories);
}

bool languageKnown(const std::string& name, const std::vector<std::string>& directories) {
  return isGerman(name) || (isLanguageName(name) && findCatalog(name, directories).has_value());
}

}  // namespace plat
