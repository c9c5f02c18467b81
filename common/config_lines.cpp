#include "common/config_lines.h"

#include <cstring>

#include "common/text.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace ks {

ConfigLine configLine(std::string written) {
  trimBoth(tabsToBlanks(written));
  ConfigLine line;
  line.upper = upperCopy(written);
  line.written = std::move(written);
  return line;
}

std::vector<ConfigLine> readConfigLines(FILE* file, size_t lineLength) {
  std::vector<ConfigLine> lines;
  std::string written;
  while (plat::readLine(file, written, lineLength)) lines.push_back(configLine(written));
  return lines;
}

std::optional<std::vector<ConfigLine>> readConfigFile(plat::FileTable& files,
                                                      const std::string& name,
                                                      size_t lineLength) {
  FILE* file = files.open(name, "r");
  if (!file) return std::nullopt;
  std::vector<ConfigLine> lines = readConfigLines(file, lineLength);
  files.close(file);
  return lines;
}

bool languageLine(const std::string& line, std::string& language) {
  const std::string keyword = "LANGUAGE ";
  if (line.compare(0, keyword.size(), keyword) != 0) return false;
  std::string value = line.substr(keyword.size());
  trimBoth(value);
  if (value.empty()) return false;
  language = plat::languageOfSetting(value);
  return true;
}

std::string configuredLanguage(const std::vector<ConfigLine>& lines) {
  std::string language;
  for (const ConfigLine& line : lines)
    if (!line.skipped()) languageLine(line.upper, language);
  return language;
}

std::string unmappedDriveText(const std::string& path) {
  const char* format = plat::tr("Laufwerk von %s ist keiner DRIVE-Zeile zugeordnet");
  std::vector<char> text(std::strlen(format) + path.size() + 1);
  std::snprintf(text.data(), text.size(), format, path.c_str());
  return text.data();
}

}  // namespace ks
