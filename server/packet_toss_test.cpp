// The refusal netmail packet of a real kestal run, tossed by a real FidoNet tosser
// (crashmail) into a *.msg netmail area: what the refused caller finally reads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/byte_order.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kstest::TempDir;

const char* const kFakeTime = "1999-03-05 07:04:09";

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// The stored message of a *.msg area: 190-byte header, then the zero-ended text.
struct StoredMessage {
  std::string from, to, subject, date, text;
  int destNode, origNode, origNet, destNet, destZone, origZone, destPoint, origPoint, attributes;
};

std::string zeroEndedField(const std::string& bytes, size_t at, size_t width) {
  std::string field = bytes.substr(at, width);
  return field.substr(0, field.find('\0'));
}

StoredMessage readStoredMessage(const std::string& bytes) {
  StoredMessage m{};
  if (bytes.size() < 190) return m;
  auto word = [&bytes](size_t at) {
    return static_cast<int>(plat::getLe16(reinterpret_cast<const unsigned char*>(bytes.data()) + at));
  };
  m.from = zeroEndedField(bytes, 0, 36);
  m.to = zeroEndedField(bytes, 36, 36);
  m.subject = zeroEndedField(bytes, 72, 72);
  m.date = zeroEndedField(bytes, 144, 20);
  m.destNode = word(166);
  m.origNode = word(168);
  m.origNet = word(172);
  m.destNet = word(174);
  m.destZone = word(176);
  m.origZone = word(178);
  m.destPoint = word(180);
  m.origPoint = word(182);
  m.attributes = word(186);
  m.text = bytes.substr(190);
  m.text = m.text.substr(0, m.text.find('\0'));
  return m;
}

const char* const kKestalConfig =
    "LOGFILE kestal.log\n"
    "SYSOP Test Sysop\n"
    "BBSNAME Toss Box\n"
    "ADDRESS * 2:240/5853\n"
    "MAILER BINKLEY\n"
    "PKTPATH out\n"
    "TWITTEMPLATE twit.txt\n"
    "TWITAKA 2:999/*\n"
    "PASSWORDFILE NEIN\n";

const char* const kTwitTemplate =
    "Hallo @YOURNAME,\n"
    "du (@YOURAKA) darfst bei @BBSNAME (@MYAKA) nichts anfordern.\n"
    "Gru\xE1, @SYSOP\n";

// A crashmail setup whose own address is the caller's, importing netmail into a *.msg area.
std::string tosserConfig(const std::string& dir, const std::string& aka, const char* packetPassword) {
  std::string prefs =
      "SYSOP \"Bad Caller\"\n"
      "LOGFILE \"" + dir + "/crashmail.log\"\n"
      "LOGLEVEL 3\n"
      "STATSFILE \"" + dir + "/tmp/crashmail.stats\"\n"
      "DUPEFILE \"" + dir + "/tmp/crashmail.dupes\" 200\n"
      "DUPEMODE BAD\n"
      "INBOUND \"" + dir + "/inbound\"\n"
      "OUTBOUND \"" + dir + "/outbound\"\n"
      "TEMPDIR \"" + dir + "/tmp\"\n"
      "CREATEPKTDIR \"" + dir + "/tmp\"\n"
      "PACKETDIR \"" + dir + "/outbound\"\n"
      "AKA " + aka + "\n";
  if (packetPassword) prefs += "NODE 2:240/5853 \"\" \"" + std::string(packetPassword) + "\"\n";
  prefs += "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + dir + "/netmail\"\n" +
           "AREA \"BAD\" " + aka + " MSG \"" + dir + "/bad\"\n";
  return prefs;
}

struct TossCase {
  const char* what;
  const char* callerAka;       // as the SRIF gives it
  const char* tosserAka;       // crashmail's own address
  const char* srifPassword;    // nullptr: no PASSWORD line
  const char* tosserPassword;  // crashmail's packet password for us; nullptr: we are unknown
  const char* remoteStatus;
  int callerPoint;
  bool accepted;
};

const TossCase kTossCases[] = {
    {"point caller, no packet password", "2:999/1.7@fidonet", "2:999/1.7", nullptr, nullptr,
     "UNPROTECTED", 7, true},
    {"node caller, no packet password", "2:999/1", "2:999/1", nullptr, nullptr, "UNPROTECTED", 0,
     true},
    {"three-letter password", "2:999/1.7", "2:999/1.7", "abc", "ABC", "PROTECTED", 7, true},
    {"eight-letter password", "2:999/1.7", "2:999/1.7", "geheim12", "geheim12", "PROTECTED", 7,
     true},
    {"password the tosser does not expect", "2:999/1.7", "2:999/1.7", "abc", "xyz", "PROTECTED", 7,
     false},
    {"unprotected session gets no password", "2:999/1.7", "2:999/1.7", "abc", "ABC",
     "UNPROTECTED", 7, false},
};

TEST(PacketToss, CrashmailImportsTheRefusalNetmail) {
  if (!onPath("crashmail")) GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh installs it)";
  if (!onPath("faketime")) GTEST_SKIP() << "faketime is not installed (scripts/install-deps.sh installs it)";

  for (const TossCase& c : kTossCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir / "out");
    kstest::writeFile(dir / "kestal.cfg", kKestalConfig);
    kstest::writeFile(dir / "twit.txt", kTwitTemplate);
    std::string srif = "SYSOP Bad Caller\nAKA " + std::string(c.callerAka) +
                       "\nBAUD 33600\nREQUESTLIST caller.req\nRESPONSELIST caller.rsp\n"
                       "REMOTESTATUS " + c.remoteStatus + "\nSYSTEMSTATUS UNLISTED\n";
    if (c.srifPassword) srif += "PASSWORD " + std::string(c.srifPassword) + "\n";
    kstest::writeFile(dir / "call.srf", srif);

    kstest::CommandResult call =
        kstest::runCommand("cd '" + dir.path() + "' && env LANG=C LC_ALL=C faketime -f '" +
                           kFakeTime +
                           "' " KESTAL_BIN_DIR "/kestal call.srf 1 2>&1");
    ASSERT_EQ(call.code, 5) << call.out;

    // The response list names the packet, to be sent and deleted by the mailer.
    std::string response = kstest::readFile(dir / "caller.rsp");
    std::string packetDir = dir / "out/";
    ASSERT_EQ(response.size(), 1 + packetDir.size() + 12 + 1) << response;
    ASSERT_EQ(response.substr(0, 1 + packetDir.size()), "^" + packetDir);
    std::string packetName = response.substr(1 + packetDir.size(), 12);
    ASSERT_EQ(packetName.substr(8), ".pkt");
    std::string serial = packetName.substr(0, 8);

    // The mailer carries the packet into the caller's inbound; the caller's tosser runs.
    std::string tosser = dir / "tosser";
    for (const char* sub : {"inbound", "outbound", "netmail", "bad", "tmp"})
      fs::create_directories(tosser + "/" + sub);
    fs::copy_file(packetDir + packetName, tosser + "/inbound/" + packetName);
    kstest::writeFile(tosser + "/crashmail.prefs", tosserConfig(tosser, c.tosserAka, c.tosserPassword));
    kstest::CommandResult toss =
        kstest::runCommand("cd '" + tosser + "' && crashmail SETTINGS crashmail.prefs TOSS 2>&1");
    ASSERT_EQ(toss.code, 0) << toss.out;
    const std::string& tossOutput = toss.out;

    // Origin, header date and the type 2+ capability word ("4d") as crashmail read them.
    size_t tossing = tossOutput.find("Tossing " + packetName + " (");
    ASSERT_NE(tossing, std::string::npos) << tossOutput;
    std::string tossLine = tossOutput.substr(tossing, tossOutput.find('\n', tossing) - tossing);
    bool carriesPassword = c.srifPassword && std::string(c.remoteStatus) == "PROTECTED";
    std::string packetSeen = std::string("K) from 2:240/5853.0 (05-Mar-99 07:04:09) / ") +
                             (carriesPassword ? "pw, 4d" : "4d");
    EXPECT_NE(tossLine.find(packetSeen), std::string::npos) << tossLine;

    if (!c.accepted) {
      EXPECT_NE(tossOutput.find("Wrong password"), std::string::npos) << tossOutput;
      EXPECT_EQ(filesIn(tosser + "/inbound"), std::vector<std::string>{packetName + ".bad"});
      EXPECT_TRUE(filesIn(tosser + "/netmail").empty());
      continue;
    }
    EXPECT_TRUE(filesIn(tosser + "/inbound").empty()) << tossOutput;
    EXPECT_TRUE(filesIn(tosser + "/bad").empty()) << tossOutput;
    std::vector<std::string> stored = filesIn(tosser + "/netmail");
    ASSERT_EQ(stored.size(), 1u) << tossOutput;
    ASSERT_EQ(fs::path(stored[0]).extension(), ".msg");

    StoredMessage m = readStoredMessage(kstest::readFile(tosser + "/netmail/" + stored[0]));
    EXPECT_EQ(m.from, "Test Sysop");
    EXPECT_EQ(m.to, "Bad Caller");
    EXPECT_EQ(m.subject, "Dein Filerequest");
    EXPECT_EQ(m.date, "05 Mar 99  07:04:09");
    EXPECT_EQ(m.origZone, 2);
    EXPECT_EQ(m.origNet, 240);
    EXPECT_EQ(m.origNode, 5853);
    EXPECT_EQ(m.origPoint, 0);
    EXPECT_EQ(m.destZone, 2);
    EXPECT_EQ(m.destNet, 999);
    EXPECT_EQ(m.destNode, 1);
    EXPECT_EQ(m.destPoint, c.callerPoint);
    EXPECT_EQ(m.attributes & 0x0001, 0x0001) << "private";

    bool point = c.callerPoint != 0;
    std::string callerAka = point ? "2:999/1.7" : "2:999/1";
    std::string text = std::string("\x01INTL 2:999/1 2:240/5853\r") + (point ? "\x01TOPT 7\r" : "") +
                       "\x01MSGID: 2:240/5853 " + serial + "\r" +
                       "\x01PID: Kestal/2 1.12l (C) Kestal-Team\r"
                       "Hallo Bad Caller,\r\n"
                       "du (" + callerAka + ") darfst bei Toss Box (2:240/5853) nichts anfordern.\r\n"
                       "Gru\xE1, Test Sysop\r\n"
                       "\r\n--- Kestal/2 (C) Kestal-Team\r\r\n";
    // crashmail may end the stored text with a line end of its own.
    ASSERT_GE(m.text.size(), text.size()) << m.text;
    EXPECT_EQ(m.text.substr(0, text.size()), text);
    EXPECT_EQ(m.text.find_first_not_of("\r\n", text.size()), std::string::npos) << m.text;
  }
}

}  // namespace
