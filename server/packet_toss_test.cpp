// The refusal netmail packet of a real kestal run, tossed by a real FidoNet tosser
// (crashmail) into a *.msg netmail area: what the refused caller finally reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/crashmail.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kstest::TempDir;
using kstest::filesIn;
using kstest::onPath;

const char* const kFakeTime = "1999-03-05 07:04:09";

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
    kstest::makeTosserDirectories(tosser);
    fs::copy_file(packetDir + packetName, tosser + "/inbound/" + packetName);
    kstest::writeFile(tosser + "/crashmail.prefs", kstest::tosserConfig(tosser, c.tosserAka, "2:240/5853", c.tosserPassword));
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
      EXPECT_EQ(filesIn(tosser + "/inbound"), std::set<std::string>{packetName + ".bad"});
      EXPECT_TRUE(filesIn(tosser + "/netmail").empty());
      continue;
    }
    EXPECT_TRUE(filesIn(tosser + "/inbound").empty()) << tossOutput;
    EXPECT_TRUE(filesIn(tosser + "/bad").empty()) << tossOutput;
    std::set<std::string> stored = filesIn(tosser + "/netmail");
    ASSERT_EQ(stored.size(), 1u) << tossOutput;
    ASSERT_EQ(fs::path(*stored.begin()).extension(), ".msg");

    kstest::StoredMessage m =
        kstest::readStoredMessage(kstest::readFile(tosser + "/netmail/" + *stored.begin()));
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
                       "\x01" "CHRS: CP850 2\r\x01PID: Kestal/2 1.12l (C) Kestal-Team\r"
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

// A caller's hostile texts: a sysop name, request lines, a caller command and an
// uploader's description holding carriage returns, kludge marks, tear and origin lines,
// zero bytes and escape sequences. The caller's tosser reads one message with our kludges
// only, and nothing of it reaches the console or the log as a control byte.
TEST(PacketToss, HostileTextsGiveOneMessageWithoutKludgesOfTheirOwn) {
  if (!onPath("crashmail")) GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh installs it)";
  if (!onPath("faketime")) GTEST_SKIP() << "faketime is not installed (scripts/install-deps.sh installs it)";
  TempDir dir;
  for (const char* d : {"OUT", "IDX", "FILES"}) fs::create_directory(dir / d);
  kstest::writeFile(dir / "FILES/EVIL.ZIP", "evil");
  kstest::writeFile(dir / "FILES/FILES.BBS",
                    "EVIL.ZIP     Tool\r\x01" "FLAGS DIR IMM\r--- Tear\r * Origin: x (1:1/1)\r\n");
  kstest::writeFile(dir / "ksutil.cfg",
                    "DRIVE C: .\nHDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\n"
                    "HDMAINDESCINDEX C:\\IDX\\HD.DSC\nHD A C:\\FILES C:\\FILES\\FILES.BBS\n");
  ASSERT_EQ(kstest::runCommand("cd '" + dir.path() + "' && " KESTAL_BIN_DIR "/ksutil -H").code, 0);
  kstest::writeFile(dir / "HEAD.TXT", "Hallo @YOURNAME, Area @U_AREANAME\n");
  kstest::writeFile(dir / "FOOT.TXT", "Ende\n");
  kstest::writeFile(dir / "kestal.cfg",
                    "DRIVE C: .\nLOGFILE C:\\KESTAL.LOG\nPKTPATH C:\\OUT\nSYSOP Test Sysop\n"
                    "ADDRESS * 2:240/5853\nPASSWORDFILE NEIN\nKSHEADER C:\\HEAD.TXT\n"
                    "KSFOOTER C:\\FOOT.TXT\nTEXTFILENOTFOUND nicht gefunden\n"
                    "HDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\n"
                    "HDMAINDESCINDEX C:\\IDX\\HD.DSC\nUSERBBS N\nUSERTIC N\n");
  kstest::writeFile(dir / "call.srf",
                    "SYSOP Hans\r\x01" "FLAGS DIR\r--- x\nAKA 2:999/1\nBAUD 33600\n"
                    "REQUESTLIST call.req\nRESPONSELIST call.rsp\n"
                    "REMOTESTATUS UNPROTECTED\nSYSTEMSTATUS LISTED\n");
  std::string requests = std::string("NOPE\r\x01" "FLAGS DIR IMM\r---\r\n") +
                         std::string("AB\0\x02\0\r\n", 7) + "NO\033[2JPE\r\nEVIL.ZIP\r\n" +
                         "%TICAREA FOO\rPW HACKED\r\n";
  kstest::CommandResult call;
  // The first call makes the caller's record; the second applies its command.
  for (const char* when : {"1999-03-05 07:04:09", "1999-03-06 07:04:09"}) {
    kstest::writeFile(dir / "call.req", requests);
    call = kstest::runCommand("cd '" + dir.path() + "' && env LANG=C LC_ALL=C faketime -f '" +
                              when + "' " KESTAL_BIN_DIR "/kestal call.srf 1 2>&1");
    ASSERT_EQ(call.code, 0) << call.out;
  }
  // The console's own escape sequences only (banner colours).
  EXPECT_EQ(call.out.find("\033[2JPE"), std::string::npos) << call.out;
  std::string log = kstest::readFile(dir / "KESTAL.LOG");
  for (char c : log) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << log;

  std::string response = kstest::readFile(dir / "call.rsp");
  std::string packetPath = response.substr(1, response.find('\n') - 1);
  std::string packetName = fs::path(packetPath).filename();
  ASSERT_EQ(fs::path(packetName).extension(), ".pkt") << response;
  std::string tosser = dir / "tosser";
  kstest::makeTosserDirectories(tosser);
  fs::copy_file(packetPath, tosser + "/inbound/" + packetName);
  kstest::writeFile(tosser + "/crashmail.prefs", kstest::tosserConfig(tosser, "2:999/1"));
  kstest::CommandResult toss =
      kstest::runCommand("cd '" + tosser + "' && crashmail SETTINGS crashmail.prefs TOSS 2>&1");
  ASSERT_EQ(toss.code, 0) << toss.out;
  EXPECT_TRUE(filesIn(tosser + "/bad").empty()) << toss.out;
  std::set<std::string> stored = filesIn(tosser + "/netmail");
  ASSERT_EQ(stored.size(), 1u) << toss.out;

  kstest::StoredMessage m =
      kstest::readStoredMessage(kstest::readFile(tosser + "/netmail/" + *stored.begin()));
  EXPECT_EQ(m.to, "Hans  FLAGS DIR --- x");
  std::vector<std::string> kludges, tearLines;
  std::string line;
  for (char c : m.text + "\r") {
    if (c != '\r' && c != '\n') {
      if (static_cast<unsigned char>(c) < 0x20 && !(c == '\x01' && line.empty()))
        ADD_FAILURE() << "control byte " << int(c) << " in: " << line;
      line += c;
      continue;
    }
    if (!line.empty() && line[0] == '\x01') kludges.push_back(line.substr(1, line.find(' ') - 1));
    if (line.compare(0, 3, "---") == 0 || line.compare(0, 9, " * Origin") == 0) tearLines.push_back(line);
    line.clear();
  }
  EXPECT_EQ(kludges, (std::vector<std::string>{"INTL", "MSGID:", "CHRS:", "PID:"})) << m.text;
  EXPECT_EQ(tearLines, (std::vector<std::string>{"--- Kestal/2 V1.12l"})) << m.text;
  for (const char* shown : {"Hallo Hans  FLAGS DIR --- x, Area FOO PW HACKED\r\n",
                            "  -->  NOPE  FLAGS DIR IMM ---\r\n", "  -->  AB\r\n",
                            "  -->  NO [2JPE\r\n",
                            "EVIL.ZIP             4   Tool  FLAGS DIR IMM --- Tear  * Origin: x",
                            "Ende\r\n"})
    EXPECT_NE(m.text.find(shown), std::string::npos) << shown << "\n" << m.text;
}

}  // namespace
