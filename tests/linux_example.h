// The Linux example (samples/linux) laid out as the operator's guide says, below a scratch
// root: /etc/kestal with kestal.cfg, ksutil.cfg, the passwords and the templates,
// /var/lib/kestal with its link to kestal.cfg, the spool, index and log directories and
// the sample area in /srv/fido/files/sample. Every absolute path of the configuration
// files is moved below the root.
#pragma once
#include <filesystem>
#include <regex>
#include <string>

#include "tests/temp_dir.h"

namespace kstest {

inline std::string sourceFile(const std::string& relative) {
  return readFile(std::string(KESTAL_SOURCE_DIR) + "/" + relative);
}

// The text with every absolute path (a "/" after a blank or a quote) moved below root.
inline std::string underRoot(const std::string& text, const std::string& root) {
  return std::regex_replace(text, std::regex("([ \"])/"), "$1" + root + "/");
}

inline void layOutLinuxExample(const std::string& root) {
  namespace fs = std::filesystem;
  for (const char* dir : {"/etc/kestal/templates", "/var/lib/kestal/index", "/var/spool/kestal/out",
                          "/var/spool/kestal/tmp", "/var/log/kestal", "/srv/fido/files/sample"})
    fs::create_directories(root + dir);
  writeFile(root + "/etc/kestal/kestal.cfg",
            underRoot(sourceFile("samples/linux/kestal.cfg"), root));
  writeFile(root + "/etc/kestal/ksutil.cfg",
            underRoot(sourceFile("samples/linux/ksutil.cfg"), root));
  writeFile(root + "/etc/kestal/passwords.txt", sourceFile("samples/passwords.txt"));
  fs::copy(std::string(KESTAL_SOURCE_DIR) + "/samples/linux/templates",
           root + "/etc/kestal/templates", fs::copy_options::recursive);
  for (const auto& entry :
       fs::directory_iterator(std::string(KESTAL_SOURCE_DIR) + "/samples/files"))
    fs::copy_file(entry.path(),
                  root + "/srv/fido/files/sample/" + entry.path().filename().string());
  fs::create_symlink(root + "/etc/kestal/kestal.cfg", root + "/var/lib/kestal/kestal.cfg");
}

}  // namespace kstest
