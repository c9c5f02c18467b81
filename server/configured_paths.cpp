#include "server/configured_paths.h"

#include <cctype>

#include "common/caller_record.h"
#include "common/text.h"

namespace ks {

namespace {

using Setting = std::string ServerConfig::*;

// Directories that names are put in: their settings take the native form at once.
constexpr Setting kDirectorySettings[] = {&ServerConfig::pktPath, &ServerConfig::tempDir};

// Files: resolved when first used, many of them never are in a call.
constexpr Setting kFileSettings[] = {
    &ServerConfig::ksHeader,        &ServerConfig::ksFooter,        &ServerConfig::ksNotFound,
    &ServerConfig::twitTemplate,    &ServerConfig::slowTemplate,    &ServerConfig::noReqTemplate,
    &ServerConfig::crazyTemplate,   &ServerConfig::fileProbSem,     &ServerConfig::passwordFile,
    &ServerConfig::hdMainIndex,     &ServerConfig::hdMainDescIndex, &ServerConfig::hdMainPathIndex,
    &ServerConfig::cdMainIndex,     &ServerConfig::cdMainDescIndex, &ServerConfig::cdMainPathIndex,
    &ServerConfig::hdLongIndex,     &ServerConfig::cdLongIndex};

// PASSWORDFILE NEIN names no file.
constexpr const char* kNoPasswordFile = "NEIN";

// The setting as its last line wrote it; the setting itself when that line is not known.
const std::string& writtenOf(Setting setting, const std::string& value,
                             const std::vector<WrittenPath>& written) {
  for (auto it = written.rbegin(); it != written.rend(); ++it)
    if (it->setting == setting) return it->written;
  return value;
}

// The written form when the text was upper-cased from it; the text otherwise.
const std::string& asWritten(const std::string& written, const std::string& text) {
  return upperCopy(written) == text ? written : text;
}

// Whether the native form, used as a path text again, names the same path: no drive
// letter in front, no backslash in it.
bool readsBack(const std::string& native) {
  bool drive = native.size() >= 2 && std::isalpha(static_cast<unsigned char>(native[0])) &&
               native[1] == ':';
  return !drive && native.find('\\') == std::string::npos;
}

}  // namespace

std::string configuredPath(const plat::FileTable& files, const std::string& written,
                           const std::string& text) {
  std::optional<std::string> native = files.native(asWritten(written, text), text);
  return native && readsBack(*native) ? *native : text;
}

void resolveConfiguredPaths(plat::FileTable& files, const std::vector<WrittenPath>& written,
                            ServerConfig& cfg) {
  for (Setting setting : kDirectorySettings) {
    std::string& value = cfg.*setting;
    if (!value.empty()) value = configuredPath(files, writtenOf(setting, value, written), value);
  }
  for (Setting setting : kFileSettings) {
    const std::string& value = cfg.*setting;
    if (value.empty() || (setting == &ServerConfig::passwordFile && value == kNoPasswordFile))
      continue;
    files.keepResolved(asWritten(writtenOf(setting, value, written), value), value);
  }
  // The caller database beside the configuration is opened twice a call: found once.
  files.keepResolved(kCallerFileName, kCallerFileName);
}

}  // namespace ks
