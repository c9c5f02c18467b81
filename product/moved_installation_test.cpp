// The README's "Moving an existing installation", step by step, on a small installation as
// an OS/2 node left it: DOS paths in upper case, CR LF lines, code page 850 umlauts, a
// kestal.usr with a caller's record and totals, index files without a long-name index.
// A call afterwards, as binkd starts it, uses the old record and continues its figures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/caller_record.h"
#include "platform/files.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"
#include "tests/text_lines.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using kstest::readFile;
using kstest::writeFile;

// The caller of the old record: "Jürgen Müller" in code page 850.
const char kCallerName[] = "J\x81rgen M\x81ller";
const int kOldKilobytes = 274594;
const int kFileBytes = 3706000;  // 3706 KB: the total goes on to 278,300

const char kOldKestalCfg[] =
    "; Kestal unter OS/2\r\n"
    "LOGFILE C:\\KESTAL\\KESTAL.LOG\r\n"
    "REQUESTFILES C:\\KESTAL\\REQFILES.LOG\r\n"
    "PKTPATH C:\\KESTAL\\OUT\r\n"
    "SYSOP Sysop Name\r\n"
    "BBSNAME Alte Box\r\n"
    "ADDRESS * 2:246/1\r\n"
    "MAILER BINKLEY\r\n"
    "PASSWORDFILE C:\\KESTAL\\PASSWORD.TXT\r\n"
    "KSHEADER C:\\KESTAL\\HEAD.TXT\r\n"
    "KSFOOTER C:\\KESTAL\\FOOT.TXT\r\n"
    "TEXTFILENOTFOUND nicht gefunden, sorry f\x81r die M\x81he\r\n"
    "KLIMITFILES * 20\r\n"
    "PLIMITFILES * 20\r\n"
    "HDMAININDEX C:\\KESTAL\\INDEX\\HD.IDX\r\n"
    "HDMAINPATHINDEX C:\\KESTAL\\INDEX\\HD.PTH\r\n"
    "HDMAINDESCINDEX C:\\KESTAL\\INDEX\\HD.DSC\r\n"
    "USERBBS N\r\n"
    "DELREQUESTLIST *\r\n";

const char kOldKsutilCfg[] =
    "HDMAININDEX C:\\KESTAL\\INDEX\\HD.IDX\r\n"
    "HDMAINPATHINDEX C:\\KESTAL\\INDEX\\HD.PTH\r\n"
    "HDMAINDESCINDEX C:\\KESTAL\\INDEX\\HD.DSC\r\n"
    "HD A C:\\FILES\\UTIL C:\\FILES\\UTIL\\FILES.BBS\r\n";

class MovedInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v faketime >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "faketime missing (scripts/install-deps.sh installs it)";
    layOutOldInstallation();
  }

  // C:\ of the old node, copied with its names kept, to /srv/fido/c (step 1).
  void layOutOldInstallation() {
    for (const char* d : {"KESTAL/INDEX", "KESTAL/OUT", "FILES/UTIL"})
      fs::create_directories(c_ + "/" + d);
    writeFile(c_ + "/FILES/UTIL/PKZ204G.EXE", std::string(kFileBytes, 'p'));
    writeFile(c_ + "/FILES/UTIL/FILES.BBS",
              "PKZ204G.EXE  Packer f\x81r DOS, \x84lteste Version\r\n");
    writeFile(kestal_ + "/KESTAL.CFG", kOldKestalCfg);
    writeFile(kestal_ + "/KSUTIL.CFG", kOldKsutilCfg);
    writeFile(kestal_ + "/PASSWORD.TXT", "PASSWORD 2:240/1234 GEHEIM\r\n");
    writeFile(kestal_ + "/HEAD.TXT", "Gr\x81\xE1 Gott @YOURNAME\r\n");
    writeFile(kestal_ + "/FOOT.TXT", "Tsch\x81\xE1 @ESFILES\r\n");
    CallerRecord old = emptyCallerRecord();
    setFieldText(old.callerName, kCallerName);
    setFieldText(old.callerAka, "2:240/1234");
    setFieldText(old.setupDate, "01.02.1998");
    setFieldText(old.setupTime, "20:15:00");
    setFieldText(old.lastRequestDate, "17.12.2026");
    setFieldText(old.lastRequestTime, "22:00:00");
    setFieldText(old.areaName, "UTILS");
    old.reportSwitch = old.bbsSwitch = old.ticSwitch = kSwitchOn;
    old.ticPathSwitch = old.ticLdescSwitch = kSwitchOn;
    old.ticCrcSwitch = kSwitchOff;
    old.kbToday = 100;
    old.requestsToday = 1;
    old.kbTotal = kOldKilobytes;
    old.requestsTotal = 41;
    setFieldText(old.ticPassword, "TICPW");
    unsigned char bytes[kCallerRecordSize];
    encodeCallerRecord(old, bytes);
    writeFile(kestal_ + "/KESTAL.USR", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    // The old index set, as the OS/2 ksutil left it: no long-name index beside it.
    writeFile(dir_ / "os2-ksutil.cfg", "DRIVE C: " + c_ + "\r\n" + kOldKsutilCfg);
    ASSERT_EQ(run("ksutil -c '" + (dir_ / "os2-ksutil.cfg") + "' -H").code, 0);
    for (const std::string& name : kstest::filesIn(kestal_ + "/INDEX"))
      if (name != "HD.IDX" && name != "HD.PTH" && name != "HD.DSC")
        fs::remove(kestal_ + "/INDEX/" + name);
    oldMainIndex_ = readFile(kestal_ + "/INDEX/HD.IDX");
  }

  kstest::CommandResult run(const std::string& command) {
    return kstest::runCommand("cd '" + dir_.path() + "' && LANG=C NO_COLOR=1 faketime -f '" +
                              kWhen + "' " KESTAL_BIN_DIR "/" + command + " 2>&1");
  }

  std::vector<CallerRecord> records() {
    std::vector<CallerRecord> all;
    plat::FileTable files;
    readAllCallerRecords(files, kestal_ + "/KESTAL.USR", all);
    return all;
  }

  // A file that the response list names with the given ending.
  std::string listed(const std::string& response, const std::string& ending) {
    for (const std::string& line : kstest::lines(response))
      if (line.size() > ending.size() &&
          line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
        return readFile(line.substr(1));
    return "";
  }

  const char* kWhen = "2026-12-18 10:00:00";
  kstest::TempDir dir_;
  std::string c_ = dir_ / "srv/fido/c";
  std::string kestal_ = c_ + "/KESTAL";
  std::string oldMainIndex_;
};

TEST_F(MovedInstallation, ACallAfterTheGuideContinuesTheOldCallerRecord) {
  const std::string cfg = kestal_ + "/KESTAL.CFG", ksutilCfg = kestal_ + "/KSUTIL.CFG";
  // Before step 2 ksutil names the drive that no DRIVE line maps.
  kstest::CommandResult r = run("ksutil -c '" + ksutilCfg + "' -H");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Laufwerk von C:\\KESTAL\\INDEX\\HD.IDX ist keiner DRIVE-Zeile "
                       "zugeordnet\n"),
            std::string::npos)
      << r.out;

  // Step 2: the DRIVE line first in both files, every other line as it was.
  const std::string drive = "DRIVE C: " + c_ + "\r\n";
  writeFile(cfg, drive + readFile(cfg));
  writeFile(ksutilCfg, drive + readFile(ksutilCfg));
  // Step 4: the indexes rebuilt; the unchanged tree gives the same main index.
  r = run("ksutil -c '" + ksutilCfg + "' -H");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(readFile(kestal_ + "/INDEX/HD.IDX"), oldMainIndex_);
  // Step 6: DELREQUESTLIST dropped; MAILER BINKLEY stays.
  const std::string dropped = "DELREQUESTLIST *\r\n";
  std::string text = readFile(cfg);
  ASSERT_NE(text.find(dropped), std::string::npos);
  writeFile(cfg, text.erase(text.find(dropped), dropped.size()));
  // Step 8: kestal CFG finds nothing left.
  r = run("kestal -c '" + cfg + "' CFG");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Scheinbar alles ok...\n"), std::string::npos) << r.out;

  // Step 9: a call as binkd starts it, from the caller of the old record.
  const std::string inbound = dir_ / "inb", outbound = dir_ / "outb";
  fs::create_directories(inbound);
  fs::create_directories(outbound);
  writeFile(inbound + "/00f004d2.req", "pkz204g.exe\r\n");
  writeFile(outbound + "/00f004d2.srf",
            std::string("Sysop ") + kCallerName + "\nAKA 2:240/1234@fidonet\nBaud 115200\n"
            "Time -1\nRequestList " + inbound + "/00f004d2.req\nResponseList " + outbound +
            "/00f004d2.rsp\nRemoteStatus PROTECTED\nSystemStatus LISTED\n");
  r = run("kestal -c '" + cfg + "' '" + outbound + "/00f004d2.srf' 1BINKD");
  ASSERT_EQ(r.code, 0) << r.out;

  // Step 10: what the first calls show.
  std::vector<CallerRecord> after = records();
  ASSERT_EQ(after.size(), 1u);  // the old record, no new one
  EXPECT_EQ(after[0].requestsTotal, 42);
  EXPECT_EQ(after[0].kbTotal, 278300);
  EXPECT_EQ(after[0].requestsToday, 1);  // a new day
  EXPECT_EQ(after[0].kbToday, 3706);
  EXPECT_EQ(fieldText(after[0].lastRequestDate), "18.12.2026");
  EXPECT_EQ(fieldText(after[0].setupDate), "01.02.1998");

  const std::string response = readFile(outbound + "/00f004d2.rsp");
  EXPECT_NE(response.find("\n+" + c_ + "/FILES/UTIL/PKZ204G.EXE\n"), std::string::npos)
      << response;
  const std::string tic = listed(response, ".tic");
  for (const char* line : {"Area UTILS\r\n", "File PKZ204G.EXE\r\n", "Pw TICPW\r\n",
                           "Packer f\x81r DOS, \x84lteste Version\r\n"})
    EXPECT_NE(tic.find(line), std::string::npos) << line << "\n" << tic;
  const std::string packet = listed(response, ".pkt");
  EXPECT_NE(packet.find(std::string("Gr\x81\xE1 Gott ") + kCallerName), std::string::npos);

  const std::string log = readFile(kestal_ + "/KESTAL.LOG");
  EXPECT_NE(log.find(std::string(" - Request von ") + kCallerName + " 2:240/1234\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(Sende   3706000) " + c_ + "/FILES/UTIL/PKZ204G.EXE\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Datei-Fehler-Nr"), std::string::npos) << log;
  EXPECT_NE(readFile(kestal_ + "/REQFILES.LOG").find("PKZ204G.EXE"), std::string::npos);
  // binkd removes the request list itself.
  EXPECT_TRUE(fs::exists(inbound + "/00f004d2.req"));
}

}  // namespace
}  // namespace ks
