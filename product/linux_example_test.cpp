// The Linux example as binkd runs it under systemd or cron: an empty environment, the C
// locale. kestal is started by the exec line of samples/linux/binkd-exec.cfg, ksutil as the
// nightly cron line does; whatever they write (console, logs, report netmail) is English.
#include "tests/linux_example.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/run_command.h"
#include "tests/temp_dir.h"
#include "tests/text_lines.h"

namespace {

namespace fs = std::filesystem;
using kstest::readFile;
using kstest::TempDir;
using kstest::writeFile;

// Words of the German texts (code page 850) that no English text holds.
const char* const kGermanWords[] = {
    "Dein",           "Hallo",         "Datei",   "nicht",  "Gesendet", "Request von",
    "Requestauftrag", "ausgefuehrt",   "Groesse", "Grund",  "Fehlt",    "Sende",
    "Gr\x81\xE1",     "Einstellungen", "Letzter", "Liste",  "gefunden", "erreicht",
    "Zeile",          "Fehler",        "Minuten", "Aufruf", "beendet",  "Scheinbar",
    "Verzeichnis",    "Bereich",       "Nein",    "Ja  ",   "Zugriff",  "Passwort",
};

void expectNoGerman(const std::string& what, const std::string& text) {
  for (const char* word : kGermanWords)
    EXPECT_EQ(text.find(word), std::string::npos) << what << " holds \"" << word << "\":\n" << text;
}

// The command between the quotes of the exec line, paths below root, *S the SRIF.
std::string execCommand(const std::string& root, const std::string& srif) {
  for (const std::string& line :
       kstest::lines(kstest::sourceFile("samples/linux/binkd-exec.cfg"))) {
    if (line.rfind("exec \"", 0) != 0) continue;
    std::string command = kstest::underRoot(line.substr(6, line.find('"', 6) - 6), root);
    return command.replace(command.find("*S"), 2, srif);
  }
  return "";
}

std::string faketimeProgram() {
  kstest::CommandResult found = kstest::runCommand("command -v faketime");
  return found.code == 0 ? found.out.substr(0, found.out.find('\n')) : "";
}

TEST(LinuxExample, AnEmptyEnvironmentGetsEnglishOnly) {
  std::string faketime = faketimeProgram();
  if (faketime.empty())
    GTEST_SKIP() << "faketime is not installed (scripts/install-deps.sh installs it)";
  TempDir dir;
  const std::string root = dir.path();
  kstest::layOutLinuxExample(root);
  // Stands in for /usr/bin/kestal: the built kestal on a frozen clock.
  fs::create_directories(root + "/usr/bin");
  // A sanitizer build keeps its options (faketime loads ahead of the sanitizer's runtime).
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options =
      sanitizer ? "ASAN_OPTIONS='" + std::string(sanitizer) + "' " : std::string();
  writeFile(root + "/usr/bin/kestal", "#!/bin/sh\n" + options + "exec " + faketime +
                                          " -f '2026-03-02 10:00:00' " KESTAL_BIN_DIR
                                          "/kestal \"$@\"\n");
  ASSERT_EQ(chmod((root + "/usr/bin/kestal").c_str(), 0755), 0);

  kstest::CommandResult index = kstest::runCommand("env -i NO_COLOR=1 " KESTAL_BIN_DIR
                                                   "/ksutil -c '" + root +
                                                   "/etc/kestal/ksutil.cfg' -H 2>&1");
  ASSERT_EQ(index.code, 0) << index.out;
  expectNoGerman("ksutil's console", index.out);

  // The SRIF as binkd writes it for a protected session.
  const std::string inbound = root + "/var/spool/ftn/inb/",
                    outbound = root + "/var/spool/ftn/outb/";
  fs::create_directories(inbound);
  fs::create_directories(outbound);
  writeFile(inbound + "00f004d2.req",
            "README.TXT\r\nRELEASE-NOTES-LINUX.TXT\r\nKESTAL.ZIP\r\nNOTHERE.ZIP\r\nKESTAL.CFG\r\n"
            "FILES\r\n");
  const std::string srif = outbound + "00f004d2.srf";
  writeFile(srif,
            "Sysop Sample Caller\nAKA 2:240/1234@fidonet\nBaud 115200\nTime -1\n"
            "RequestList " +
                inbound + "00f004d2.req\nResponseList " + outbound +
                "00f004d2.rsp\nRemoteStatus PROTECTED\nSystemStatus LISTED\n");
  std::string command = execCommand(root, srif);
  ASSERT_FALSE(command.empty());
  kstest::CommandResult call = kstest::runCommand("env -i /bin/sh -c '" + command + "' 2>&1");
  ASSERT_EQ(call.code, 0) << call.out;
  expectNoGerman("kestal's console", call.out);

  for (const std::string& log : kstest::filesIn(root + "/var/log/kestal")) {
    std::string text = readFile(root + "/var/log/kestal/" + log);
    EXPECT_FALSE(text.empty()) << log;
    expectNoGerman(log, text);
  }
  std::string report;
  for (const std::string& line : kstest::lines(readFile(outbound + "00f004d2.rsp")))
    if (line.size() > 4 && line.compare(line.size() - 4, 4, ".pkt") == 0)
      report = readFile(line.substr(1));
  ASSERT_FALSE(report.empty());
  expectNoGerman("the report", report);
  // FILES sends the list ksutil wrote, in the configuration's language.
  std::string sent = readFile(outbound + "00f004d2.rsp");
  const std::string list = root + "/var/lib/kestal/index/allfiles.txt";
  EXPECT_NE(sent.find("\n+" + list + "\n"), std::string::npos) << sent;
  EXPECT_EQ(readFile(list).rfind("All files, as of ", 0), 0u) << readFile(list);
  EXPECT_NE(readFile(list).find("\r\nreadme.txt "), std::string::npos) << readFile(list);
  for (const char* part :
       {"Your file request", "Hello Sample Caller,\r",
        "\xFE Your request:", "KESTAL.CFG    Not requestable\r", "NOTHERE.ZIP   File not found\r",
        "Sent: 3 files, ", "Last request: 02.03.2026 10:00:00\r", "List of all files"})
    EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
}

}  // namespace
