// Whole request runs of kestal as a real process on small fixture systems, with area
// indexes built by ksutil, under a frozen clock.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>

#include "tests/caller_file_holder.h"
#include "common/caller_record.h"
#include "common/index_files.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"
#include "tests/text_lines.h"

namespace ks {
namespace {

using kstest::lines;
using kstest::readFile;
using kstest::writeFile;

const std::string kRule1 = std::string(12, '\xC4') + "  " + std::string(8, '\xC4') + "  " +
                           std::string(53, '\xC4') + "\n";
const std::string kRule2 = std::string(12, '\xC4') + "  " + std::string(63, '\xC4') + "\n";

// The report text of a packet: after the PID kludge, up to the tear line, with LF ends.
std::string reportText(const std::string& packet) {
  size_t pid = packet.find("\x01PID:");
  size_t start = packet.find('\r', pid) + 1;
  size_t end = packet.find("\r\n--- Kestal/2 V1.12l\r\r\n");
  if (pid == std::string::npos || end == std::string::npos) return "(no report)";
  std::string text = packet.substr(start, end - start);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

class RequestRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "faketime missing";
    for (const char* d : {"FILES", "PRIVAT", "SYSOP", "OUT", "IDX", "CD"}) mkdir((dir_ / d).c_str(), 0755);
    writeFile(dir_ / "FILES/A.ZIP", "0123456789");
    writeFile(dir_ / "FILES/B.ZIP", std::string(2000, 'b'));
    writeFile(dir_ / "FILES/FILES.BBS",
              "A.ZIP        Erste Datei\r\n"
              "B.ZIP        Zweite Datei mit einer langen Beschreibung, die im Report umgebrochen wird\r\n"
              "GONE.ZIP     Fehlt auf der Platte\r\n");
    writeFile(dir_ / "PRIVAT/P.ZIP", "ppppp");
    writeFile(dir_ / "PRIVAT/FILES.BBS", "P.ZIP        Privat\r\n");
    writeFile(dir_ / "SYSOP/S.ZIP", "s");
    writeFile(dir_ / "SYSOP/FILES.BBS", "S.ZIP        Nur fuer den Sysop\r\n");
    writeFile(dir_ / "CD/CD.ZIP", "from the cd");
    writeFile(dir_ / "CD/FILES.BBS", "CD.ZIP       Von der CD\r\n");
    writeFile(dir_ / "ksutil.cfg",
              "DRIVE C: .\nDRIVE D: CD\n"
              "HDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\nHDMAINDESCINDEX C:\\IDX\\HD.DSC\n"
              "CDMAININDEX C:\\IDX\\CD.IDX\nCDMAINPATHINDEX C:\\IDX\\CD.PTH\nCDMAINDESCINDEX C:\\IDX\\CD.DSC\n"
              "HD A C:\\FILES C:\\FILES\\FILES.BBS\n"
              "HD A C:\\PRIVAT C:\\PRIVAT\\FILES.BBS ! GEHEIM\n"
              "HD P C:\\SYSOP C:\\SYSOP\\FILES.BBS\n"
              "CD A D:\\ D:\\FILES.BBS\n");
    ASSERT_EQ(shell(std::string(KESTAL_BIN_DIR "/ksutil -H >/dev/null && ") +
                    KESTAL_BIN_DIR "/ksutil -C >/dev/null").code, 0);
    writeFile(dir_ / "HEAD.TXT", "Hallo @YOURNAME\n");
    writeFile(dir_ / "FOOT.TXT", "@ESFILES @ESKILOB @ESMINUT @NOFILES\n");
    config_ =
        "DRIVE C: .\nDRIVE D: CD\nLOGFILE C:\\KESTAL.LOG\nPKTPATH C:\\OUT\nSYSOP Sysop Name\n"
        "ADDRESS * 2:246/1\nPASSWORDFILE NEIN\nKSHEADER C:\\HEAD.TXT\nKSFOOTER C:\\FOOT.TXT\n"
        "TEXTFILENOTFOUND nicht gefunden\nTEXTPWERROR falsches Passwort\n"
        "TEXTNOACCESS kein Zugriff\nTEXTLIMFILES zu viele Files\nKLIMITFILES * 20\n"
        "HDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\nHDMAINDESCINDEX C:\\IDX\\HD.DSC\n"
        "CDMAININDEX C:\\IDX\\CD.IDX\nCDMAINPATHINDEX C:\\IDX\\CD.PTH\nCDMAINDESCINDEX C:\\IDX\\CD.DSC\n"
        "USERBBS N\nUSERTIC N\n";
    srif_ = "Sysop Hans\nAKA 2:246/13@fidonet\nBaud 33600\nRequestList call.req\n"
            "ResponseList call.rsp\nRemoteStatus UNPROTECTED\nSystemStatus LISTED\n";
  }

  kstest::CommandResult shell(const std::string& command) {
    return kstest::runCommand("cd '" + dir_.path() + "' && " + command + " 2>&1");
  }
  // One call with the request list at a frozen time.
  kstest::CommandResult call(const std::string& requests, const std::string& extraConfig = "",
                             const std::string& when = "2026-03-02 10:00:00",
                             const std::string& task = "1") {
    writeFile(dir_ / "kestal.cfg", config_ + extraConfig);
    writeFile(dir_ / "call.srf", srif_);
    writeFile(dir_ / "call.req", requests);
    return shell(locale_ + " faketime -f '" + when + "' " KESTAL_BIN_DIR "/kestal call.srf " +
                 task);
  }
  std::vector<std::string> response() { return lines(readFile(dir_ / "call.rsp")); }
  std::string abs(const std::string& name) { return dir_ / name; }
  std::string report() {
    std::vector<std::string> listed = response();
    if (listed.empty() || listed[0].size() < 2) return "(no packet)";
    return reportText(readFile(listed[0].substr(1)));
  }
  std::vector<CallerRecord> records() {
    std::vector<CallerRecord> all;
    plat::FileTable files;
    readAllCallerRecords(files, dir_ / "kestal.usr", all);
    return all;
  }

  kstest::TempDir dir_;
  std::string config_, srif_;
  // The locale of the calls: German, console bytes unconverted.
  std::string locale_ = "LANG=C";
};

TEST_F(RequestRun, AnswersFromTheAreasAndReportsWhatWasRefused) {
  kstest::CommandResult r = call("a.zip\r\nB*.ZIP\r\nGONE.ZIP\r\nP.ZIP !GEHEIM\r\nS.ZIP\r\nnix.zip\r\n");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].substr(0, 1 + abs("OUT/").size()), "^" + abs("OUT/"));
  EXPECT_EQ(listed[0].substr(listed[0].size() - 4), ".pkt");
  EXPECT_EQ(listed[1], abs("FILES/A.ZIP"));
  EXPECT_EQ(listed[2], abs("FILES/B.ZIP"));
  EXPECT_EQ(listed[3], abs("PRIVAT/P.ZIP"));

  EXPECT_EQ(report(),
            "Hallo Hans\n"
            "\xFE Dein Requestauftrag:\n"
            "\n  -->  A.ZIP\n  -->  B*.ZIP\n  -->  GONE.ZIP\n  -->  P.ZIP\n  -->  S.ZIP\n  -->  NIX.ZIP"
            "\n\n\xFE wurde wie folgt ausgefuehrt:\n\n"
            "File-Name     Groesse   File-Info\n" + kRule1 +
            "A.ZIP               10   Erste Datei\n"
            "B.ZIP             2000   Zweite Datei mit einer langen Beschreibung, die im\n"
            "                        Report umgebrochen wird\n"
            "P.ZIP                5   Privat\n"
            "\n\n\xFE Der Request folgender Files konnte nicht durchgefuehrt werden:\n\n"
            "File-Name     Grund\n" + kRule2 +
            "GONE.ZIP      nicht gefunden\n"
            "S.ZIP         kein Zugriff\n"
            "NIX.ZIP       nicht gefunden\n"
            "3 2 1 3\n");

  std::string log = readFile(dir_ / "KESTAL.LOG");
  EXPECT_EQ(log.find("GEHEIM"), std::string::npos) << "no request password in the log";
  for (const char* line : {"+ 02.03.26 10:00:00 - (Frec) P.ZIP\n",
                           "+ 02.03.26 10:00:00 - (Sende        10) ./FILES/A.ZIP\n",
                           "! 02.03.26 10:00:00 - (Fehlt) ./FILES/GONE.ZIP\n",
                           "+ 02.03.26 10:00:00 - (NoAccess) S.ZIP         \n",
                           "? 02.03.26 10:00:00 - (Not found) NIX.ZIP       \n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_NE(r.out.find("\nNoAccess S.ZIP         kein Zugriff"), std::string::npos);
}

// An English sample template, as the sysop installs it.
std::string englishTemplate(const std::string& name) {
  return readFile(std::string(KESTAL_SOURCE_DIR) + "/samples/templates/en/" + name);
}

TEST_F(RequestRun, EnglishCallSpeaksEnglishInReportLogAndConsole) {
  locale_ = "LC_ALL= LANGUAGE= LANG=C LC_MESSAGES=en_US.UTF-8";
  writeFile(dir_ / "HEAD.TXT", englishTemplate("header.txt"));
  writeFile(dir_ / "FOOT.TXT", englishTemplate("footer.txt"));
  writeFile(dir_ / "NF.TXT", englishTemplate("notfound.txt"));
  writeFile(dir_ / "INFO.TXT", "About this box\n");
  kstest::CommandResult r =
      call("a.zip\r\nGONE.ZIP\r\nS.ZIP\r\nnix.zip\r\nINFO\r\nNEWS\r\nALL\r\n1\r\n2\r\n",
           "BBSNAME Sample Box\nKSNOTFOUND C:\\NF.TXT\nMAXREQLINES 8\n"
           "TEXTFILENOTFOUND File not found\nTEXTNOACCESS No access\n"
           "REQUESTMAIL INFO C:\\INFO.TXT\nREQUESTMAIL NEWS C:\\NEWS.TXT\n"
           "MAGIC ALL C:\\FILES\\ALL.LST\n");
  ASSERT_EQ(r.code, 0) << r.out;

  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 3u);
  std::string mail = readFile(listed[1].substr(1));
  EXPECT_NE(mail.find(std::string("Sysop Name\0Your request...\0", 27)), std::string::npos);
  std::string packet = readFile(listed[0].substr(1));
  EXPECT_NE(packet.find(std::string("Sysop Name\0Your file request\0", 29)), std::string::npos);
  EXPECT_EQ(reportText(packet),
            "Hello Hans,\n"
            "\n"
            "this is Sample Box (2:246/1), your request of 02.03.26 at 10:00:00.\n"
            "Your limits:       20 files,     2000 KB,       30 minutes.\n"
            "\n"
            "\xFE Your request:\n"
            "\n  -->  A.ZIP\n  -->  GONE.ZIP\n  -->  S.ZIP\n  -->  NIX.ZIP\n  -->  INFO"
            "\n  -->  NEWS\n  -->  ALL\n  -->  1"
            "\n\n\xFE was answered as follows:\n\n"
            "Filename      Size      Description\n" + kRule1 +
            "No file              0  Mail request -> INFO\n"
            "A.ZIP               10   Erste Datei\n"
            "\n\n\xFE The following requests could not be answered:\n\n"
            "Filename      Reason\n" + kRule2 +
            "GONE.ZIP      File not found\n"
            "S.ZIP         No access\n"
            "NIX.ZIP       File not found\n"
            "1             File not found\n"
            "Request list  Too many lines, 1 not handled (max. 8)\n"
            "ALL           Magic file not available now\n"
            "NEWS          Mail text not available now\n"
            "\n"
            "Not found: 7. The list of all files can be requested as FILES.\n"
            "\n"
            "\n"
            "Sent: 1 file, 0 KB, about 1 minute.\n"
            "\n"
            "Your settings (change with %REPORT OFF, %BBS OFF, %TIC OFF in the request):\n"
            "  Report Yes   BBS list No    TIC No    TIC area REQUEST\n"
            "  Last request: 02.03.2026 10:00:00\n"
            "\n"
            "Regards, Sysop Name\n");

  EXPECT_EQ(readFile(dir_ / "KESTAL.LOG"),
            "+ 02.03.26 10:00:00 - Kestal V1.12l Gamma Begin\n"
            ": 02.03.26 10:00:00 - Requests by Hans 2:246/13\n"
            ": 02.03.26 10:00:00 - OurAka 2:246/1 Baud 33600\n"
            "+ 02.03.26 10:00:00 - (Frec) A.ZIP\n"
            "+ 02.03.26 10:00:00 - (Frec) GONE.ZIP\n"
            "+ 02.03.26 10:00:00 - (Frec) S.ZIP\n"
            "+ 02.03.26 10:00:00 - (Frec) NIX.ZIP\n"
            "+ 02.03.26 10:00:00 - (Frec) INFO\n"
            "+ 02.03.26 10:00:00 - (Frec) NEWS\n"
            "+ 02.03.26 10:00:00 - (Frec) ALL\n"
            "+ 02.03.26 10:00:00 - (Frec) 1\n"
            "- 02.03.26 10:00:00 - (Max Lines)  Request list: Too many lines, 1 not handled (max. 8)\n"
            "! 02.03.26 10:00:00 - (Gone)  ./FILES/ALL.LST\n"
            "+ 02.03.26 10:00:00 - (Sent RequestMail)  ./OUT/09764320.pkt\n"
            "! 02.03.26 10:00:00 - (Gone)  ./NEWS.TXT\n"
            "+ 02.03.26 10:00:00 - (Sent        10)  ./FILES/A.ZIP\n"
            "! 02.03.26 10:00:00 - (Gone)  ./FILES/GONE.ZIP\n"
            "? 02.03.26 10:00:00 - (Not found) GONE.ZIP      \n"
            "+ 02.03.26 10:00:00 - (NoAccess) S.ZIP         \n"
            "? 02.03.26 10:00:00 - (Not found) NIX.ZIP       \n"
            "? 02.03.26 10:00:00 - (Not found) 1             \n"
            "+ 02.03.26 10:00:00 - Kestal V1.12l Gamma End\n\n");

  const std::string console = r.out.substr(r.out.find('\n', r.out.find('\n') + 1) + 1);
  EXPECT_EQ(console,
            "\n"
            "Magic    ALL C:\\FILES\\ALL.LST\n"
            "Err:     File ./FILES/ALL.LST not found !\n"
            "\n"
            "Magic ?? ALL\n"
            "ReqMail  INFO C:\\INFO.TXT\n"
            "ReqMail  NEWS C:\\NEWS.TXT\n"
            "Err:     File ./NEWS.TXT not found !\n"
            "\n"
            "ReqMail? NEWS\n"
            "File     A.ZIP\n"
            "File     GONE.ZIP\n"
            "Err:     File ./FILES/GONE.ZIP not found !\n"
            "\n"
            "File     S.ZIP\n"
            "NotSend  GONE.ZIP      File not found\n"
            "NoAccess S.ZIP         No access\n"
            "NotSend  NIX.ZIP       File not found\n"
            "NotSend  1             File not found\n"
            "\n"
            "\n"
            "That's all...\n");
}

TEST_F(RequestRun, EnglishRefusalNoticeAndLog) {
  locale_ = "LC_ALL= LANGUAGE= LANG=C LC_MESSAGES=en_US.UTF-8";
  writeFile(dir_ / "TWIT.TXT", englishTemplate("twit.txt"));
  kstest::CommandResult r =
      call("A.ZIP\r\n", "BBSNAME Sample Box\nTWITNAME Hans\nTWITTEMPLATE C:\\TWIT.TXT\n");
  EXPECT_EQ(r.code, 5) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 1u);
  std::string packet = readFile(listed[0].substr(1));
  EXPECT_NE(packet.find(std::string("Sysop Name\0Your file request\0", 29)), std::string::npos);
  EXPECT_NE(packet.find("\rHello Hans,\r\n\r\nyour system 2:246/13 is on the list of systems that "
                        "may not\r\nrequest files from Sample Box.\r\n\r\nRegards, Sysop Name\r\n"),
            std::string::npos);
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find(" - Twit user\n"), std::string::npos);
}

TEST_F(RequestRun, CallerCommandsAndStatisticsCarryOverFromCallToCall) {
  ASSERT_EQ(call("A.ZIP\n%TICAREA NEU\n%REPORT OFF\n").code, 0);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(fieldText(records()[0].areaName), "REQUEST");  // a first call's commands wait
  EXPECT_EQ(records()[0].requestsToday, 1);

  // Next day: the commands apply; with the report off and nothing refused no packet goes.
  shell("rm OUT/*");
  ASSERT_EQ(call("B.ZIP\n%TICAREA NEU\n%REPORT OFF\n", "", "2026-03-03 09:30:00").code, 0);
  std::vector<CallerRecord> all = records();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(fieldText(all[0].areaName), "NEU");
  EXPECT_EQ(all[0].reportSwitch, kSwitchOff);
  EXPECT_EQ(fieldText(all[0].setupDate), "03.03.2026");
  EXPECT_EQ(fieldText(all[0].lastRequestDate), "03.03.2026");
  EXPECT_EQ(fieldText(all[0].lastRequestTime), "09:30:00");
  EXPECT_EQ(all[0].requestsToday, 1);
  EXPECT_EQ(all[0].kbToday, 2);
  EXPECT_EQ(all[0].requestsTotal, 2);
  EXPECT_EQ(all[0].kbTotal, 2);
  EXPECT_EQ(response(), (std::vector<std::string>{abs("FILES/B.ZIP")}));
  EXPECT_EQ(shell("ls OUT").out, "");

  // Something refused and a not-found template: the report goes out all the same.
  writeFile(dir_ / "NF.TXT", "Fehlt: @NOFILES\n");
  ASSERT_EQ(call("NIX.ZIP\n", "KSNOTFOUND C:\\NF.TXT\n", "2026-03-03 09:31:00").code, 0);
  std::string text = report();
  EXPECT_NE(text.find("NIX.ZIP       nicht gefunden\nFehlt: 1\n0 0 1 1\n"), std::string::npos) << text;
  EXPECT_EQ(records()[0].requestsToday, 2);
}

TEST_F(RequestRun, BusyCallerFileSkipsTheRecordButAnswersTheCall) {
  ASSERT_EQ(call("A.ZIP\n").code, 0);
  CallerFileHolder holder(dir_ / "kestal.usr");
  ASSERT_TRUE(holder.holding());
  kstest::CommandResult r = call("A.ZIP\n%REPORT OFF\n", "", "2026-03-02 11:00:00");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Datei kestal.usr kann nicht angelegt werden\n"), std::string::npos);
  // The refusal stands on a line of its own after the file sent.
  EXPECT_NE(r.out.find("\nFile     A.ZIP\nDerzeit keine Statistikerg\x84nzung m\x94glich\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(response().size(), 2u);  // report (default on) and the file
  holder.release();
  EXPECT_EQ(records()[0].requestsTotal, 1);
  EXPECT_EQ(records()[0].reportSwitch, kSwitchOn);
}

TEST_F(RequestRun, CdFilesAreSentAsTemporaryCopies) {
  mkdir((dir_ / "TMP").c_str(), 0755);
  kstest::CommandResult r = call("CD.ZIP\n", "TEMPDIR C:\\TMP\n");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1], "^" + abs("TMP/1/CD.ZIP"));
  EXPECT_EQ(readFile(dir_ / "TMP/1/CD.ZIP"), "from the cd");
  std::string reqLog = readFile(dir_ / "KESTAL.LOG");
  EXPECT_NE(reqLog.find("(Sende        11) CD/CD.ZIP\n"), std::string::npos) << reqLog;

  // A second call of the same task while the first copy still waits: a copy of its own.
  ASSERT_EQ(call("CD.ZIP\n", "TEMPDIR C:\\TMP\n").code, 0);
  std::string second = response()[1];
  EXPECT_NE(second, listed[1]);
  EXPECT_EQ(second.substr(second.size() - 7), "/CD.ZIP");
  EXPECT_EQ(readFile(second.substr(1)), "from the cd");

  // Without TEMPDIR the file is sent in place.
  ASSERT_EQ(call("CD.ZIP\n").code, 0);
  EXPECT_EQ(response()[1], abs("CD/CD.ZIP"));
}

// Every call of the same task in one second gets the same generated names: once those are
// taken, a copy's directory takes a random name of the same form and no copy is lost.
TEST_F(RequestRun, CdCopiesOfManyCallsInOneSecondAllArrive) {
  mkdir((dir_ / "TMP").c_str(), 0755);
  ASSERT_EQ(call("CD.ZIP\n", "TEMPDIR C:\\TMP\n").code, 0);
  kstest::CommandResult r = shell(
      "for i in $(seq 40); do LANG=C faketime -f '2026-03-02 10:00:00' " KESTAL_BIN_DIR
      "/kestal call.srf 1 >/dev/null || echo fail $i; f=$(sed -n 's/^\\^\\(.*CD.ZIP\\)$/\\1/p' call.rsp); "
      "[ \"$(cat \"$f\" 2>/dev/null)\" = 'from the cd' ] || echo lost $i; done");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(shell("find TMP -name CD.ZIP | wc -l").out, "41\n");
}

TEST_F(RequestRun, FailedCopyIsAMissingFileNotAListedOne) {
  writeFile(dir_ / "BLOCK", "a file where the temporary directory should be");
  kstest::CommandResult r = call("CD.ZIP\n", "TEMPDIR C:\\BLOCK\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(response().size(), 1u);  // the report only
  EXPECT_NE(report().find("CD.ZIP        nicht gefunden\n"), std::string::npos);
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find("(Fehlt) CD/CD.ZIP (Kopie ins TEMPDIR fehlgeschlagen)\n"),
            std::string::npos);
}

TEST_F(RequestRun, MarksFollowTheMailerKind) {
  struct Case {
    std::string config, task, packetMark, fileMark;
  } cases[] = {{"", "1", "^", ""},
               {"MAILER XENIA\n", "1", "^", "+"},
               {"MAILER BINKLEY\n", "1BINKD", "-", "+"}};
  for (const Case& c : cases) {
    ASSERT_EQ(call("A.ZIP\n", c.config, "2026-03-02 10:00:00", c.task).code, 0);
    std::vector<std::string> listed = response();
    ASSERT_EQ(listed.size(), 2u) << c.config;
    EXPECT_EQ(listed[0].substr(0, 1), c.packetMark) << c.config;
    EXPECT_EQ(listed[1], c.fileMark + abs("FILES/A.ZIP")) << c.config;
  }
}

TEST_F(RequestRun, BinkdCannotNameAPathWithABlank) {
  mkdir((dir_ / "MY FILES").c_str(), 0755);
  writeFile(dir_ / "MY FILES/X.ZIP", "x");
  writeFile(dir_ / "MY FILES/FILES.BBS", "X.ZIP        Mit Leerzeichen\r\n");
  writeFile(dir_ / "ksutil.cfg",
            "DRIVE C: .\nHDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\n"
            "HDMAINDESCINDEX C:\\IDX\\HD.DSC\nHD A \"C:\\MY FILES\" \"C:\\MY FILES\\FILES.BBS\"\n");
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H").code, 0);
  ASSERT_EQ(call("X.ZIP\n", "MAILER BINKLEY\n", "2026-03-02 10:00:00", "1BINKD").code, 0);
  EXPECT_EQ(response().size(), 1u);
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find(" binkd kann die Datei nicht senden)\n"), std::string::npos);
  ASSERT_EQ(call("X.ZIP\n").code, 0);  // other mailers read whole lines
  EXPECT_EQ(response()[1], abs("MY FILES/X.ZIP"));
}

TEST_F(RequestRun, NotFoundProgramGetsTheListAndTheResponseList) {
  writeFile(dir_ / "notify.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\n");
  chmod((dir_ / "notify.sh").c_str(), 0755);
  std::string extra = "FILEPROBEXTERN C:\\NOTIFY.SH C:\\NF.LST\nFILEPROBSEM C:\\SEM.FLG\n";
  ASSERT_EQ(call("A.ZIP\nNIX.ZIP\nS.ZIP\nNOCH;touch pwned\n", extra).code, 0);
  std::vector<std::string> args = lines(readFile(dir_ / "args.txt"));
  ASSERT_EQ(args.size(), 2u);
  std::string list = args[0];
  EXPECT_EQ(list.substr(0, abs("NF.LST.").size()), abs("NF.LST."));
  EXPECT_EQ(args[1], abs("call.rsp"));
  EXPECT_EQ(readFile(list), "NIX.ZIP\nS.ZIP\nNOCH;TOUCH\n");
  EXPECT_TRUE(kstest::fileExists(dir_ / "SEM.FLG"));
  EXPECT_FALSE(kstest::fileExists(dir_ / "pwned"));
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find(": 02.03.26 10:00:00 - (Aufruf) " + abs("notify.sh") +
                                                 " " + list + " " + abs("call.rsp") + "\n"),
            std::string::npos);

  // A call of the same task in the same second: a list of its own, the first one kept.
  ASSERT_EQ(call("NIX.ZIP\n", extra).code, 0);
  std::string second = lines(readFile(dir_ / "args.txt"))[0];
  EXPECT_NE(second, list);
  EXPECT_EQ(readFile(second), "NIX.ZIP\n");
  EXPECT_EQ(readFile(list), "NIX.ZIP\nS.ZIP\nNOCH;TOUCH\n");

  // Nothing refused: no program, and no list left behind.
  std::remove((dir_ / "args.txt").c_str());
  ASSERT_EQ(call("A.ZIP\n", extra).code, 0);
  EXPECT_FALSE(kstest::fileExists(dir_ / "args.txt"));
  EXPECT_EQ(shell("ls NF.LST.* | wc -l").out, "2\n");
}

// An OS/2 script left in the configuration cannot be started: the log says so instead of
// a call line, and the list made for it is removed.
TEST_F(RequestRun, NotFoundProgramThatCannotStartIsLoggedAndItsListRemoved) {
  // One copied with the execute bits every file had on the OS/2 disk, one without.
  writeFile(dir_ / "NOTFOUND.CMD", "/* REXX */\r\n");
  chmod((dir_ / "NOTFOUND.CMD").c_str(), 0755);
  writeFile(dir_ / "PLAIN.CMD", "/* REXX */\r\n");
  chmod((dir_ / "PLAIN.CMD").c_str(), 0644);
  struct Case {
    const char* line;
    std::string program;
  } cases[] = {
      {"FILEPROBEXTERN C:\\NOTFOUND.CMD C:\\NF.LST\n", abs("NOTFOUND.CMD")},
      {"FILEPROBEXTERN C:\\PLAIN.CMD C:\\NF.LST\n", abs("PLAIN.CMD")},
      {"FILEPROBEXTERN C:\\GONE.CMD C:\\NF.LST\n", "C:\\GONE.CMD"},
      {"FILEPROBEXTERN kestal-no-such-program C:\\NF.LST\n", "kestal-no-such-program"},
  };
  for (const Case& c : cases) {
    std::remove((dir_ / "KESTAL.LOG").c_str());
    kstest::CommandResult r = call("NIX.ZIP\n", c.line);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\nErr:     Programm " + c.program +
                         " nicht gestartet, FILEPROBEXTERN entfaellt !\n"),
              std::string::npos)
        << r.out;
    std::string log = readFile(dir_ / "KESTAL.LOG");
    EXPECT_NE(log.find("! 02.03.26 10:00:00 - (Fehlt) " + c.program +
                       " (FILEPROBEXTERN nicht gestartet)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("(Aufruf)"), std::string::npos) << log;
    EXPECT_EQ(shell("ls NF.LST.* 2>/dev/null | wc -l").out, "0\n") << c.line;
  }
}

TEST_F(RequestRun, SemaphoreThatCannotBeMadeIsSaid) {
  kstest::CommandResult r = call("NIX.ZIP\n", "FILEPROBSEM C:\\NONE\\SEM.FLG\n");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("\nErr:     Ich kann die Datei ./NONE/SEM.FLG nicht anlegen, FILEPROBSEM "
                       "entfaellt !\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find(" - Datei-Fehler-Nr: FILEPROBSEM ./NONE/SEM.FLG\n"),
            std::string::npos);
}

TEST_F(RequestRun, LogThatCannotBeWrittenIsSaidOnceAndTheFilesGoOut) {
  kstest::CommandResult r = call("A.ZIP\nB.ZIP\n", "LOGFILE /dev/full\n");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string said = "\nErr: Ich kann die Datei /dev/full nicht schreiben !?!\n";
  size_t at = r.out.find(said);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(said, at + 1), std::string::npos) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[1], abs("FILES/A.ZIP"));
  EXPECT_EQ(listed[2], abs("FILES/B.ZIP"));
}

TEST_F(RequestRun, CrazyHourRaisesTheLimitsAndSaysSo) {
  writeFile(dir_ / "CRAZY.TXT", "CrazyHour: @CHFILES Files statt @LIFILES\n");
  std::string extra = "KLIMITFILES * 1\nCRAZYHOUR * 09:00 11:00 * 2 1 1\nCRAZYTEMPLATE C:\\CRAZY.TXT\n";
  ASSERT_EQ(call("*.ZIP\n", extra).code, 0);
  std::string text = report();
  EXPECT_EQ(text.substr(0, text.find("\xFE")),
            "Hallo Hans\nCrazyHour:        2 Files statt        1\n");
  EXPECT_NE(text.find("*.ZIP         zu viele Files\n"), std::string::npos) << text;
  EXPECT_EQ(response().size(), 3u);  // report and two files
}

TEST_F(RequestRun, CallsInTheSameSecondOnTheSameTaskKeepTheirPackets) {
  ASSERT_EQ(call("A.ZIP\n").code, 0);
  std::string first = response()[0].substr(1);
  std::string firstBytes = readFile(first);
  ASSERT_EQ(call("NIX.ZIP\n").code, 0);  // the same frozen second, the same task
  std::string second = response()[0].substr(1);
  EXPECT_NE(second, first);
  EXPECT_EQ(readFile(first), firstBytes);
  EXPECT_NE(report().find("NIX.ZIP"), std::string::npos);
}

TEST_F(RequestRun, ReportThatCannotBeWrittenIsNeitherKeptNorListed) {
  writeFile(dir_ / "HEAD.TXT", std::string(40, 'x') + "\n" + std::string(3000, 'y') + "\n");
  writeFile(dir_ / "kestal.cfg", config_);
  writeFile(dir_ / "call.srf", srif_);
  writeFile(dir_ / "call.req", "A.ZIP\n");
  // A file-size limit of 2 KB: the report packet cannot be written completely. Whether the
  // mailer starts kestal with the limit's signal ignored or not, the write fails the same way.
  for (const char* signal : {"trap '' XFSZ; ", ""}) {
    std::remove((dir_ / "KESTAL.LOG").c_str());
    kstest::CommandResult r = shell(std::string(signal) + "ulimit -f 2; LANG=C faketime -f "
                                    "'2026-03-02 10:00:00' " KESTAL_BIN_DIR "/kestal call.srf 1");
    EXPECT_EQ(r.code, 15) << signal << r.out;
    EXPECT_NE(r.out.find("\nErr: 5. Ich kann die Datei ./OUT/"), std::string::npos) << r.out;
    EXPECT_EQ(shell("ls OUT").out, "") << signal;
    EXPECT_EQ(readFile(dir_ / "call.rsp"), "") << signal;
    std::string log = readFile(dir_ / "KESTAL.LOG");
    std::string end = " - Kestal V1.12l Gamma Fehlerhaft beendet\n\n";
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), end.size())), end) << signal << log;
  }
}

TEST_F(RequestRun, CallsDuringIndexRebuildsSeeWholeIndexSets) {
  // Two layouts whose path numbers differ: a mix of old and new files would send the
  // caller to the wrong directory.
  // A long name in each layout: its long-name index must belong to the same set too.
  writeFile(dir_ / "FILES/long-named-archive.zip", "long");
  writeFile(dir_ / "FILES/FILES.BBS",
            readFile(dir_ / "FILES/FILES.BBS") + "LONG-NAMED-ARCHIVE.ZIP Lang\r\n");
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
  std::string cfg = readFile(dir_ / "ksutil.cfg");
  std::string swapped = cfg;
  std::string files = "HD A C:\\FILES C:\\FILES\\FILES.BBS\n";
  std::string privat = "HD A C:\\PRIVAT C:\\PRIVAT\\FILES.BBS ! GEHEIM\n";
  swapped.replace(swapped.find(files), files.size(), "");
  swapped.insert(swapped.find(privat) + privat.size(), files);
  writeFile(dir_ / "ksutil.a", cfg);
  writeFile(dir_ / "ksutil.b", swapped);
  writeFile(dir_ / "kestal.cfg", config_);
  writeFile(dir_ / "call.srf", srif_);
  writeFile(dir_ / "call.req", "A.ZIP\nP.ZIP !GEHEIM\nlong-named-archive.zip\n");
  std::string rebuilds = "end=$(($(date +%s) + 3)); while [ $(date +%s) -lt $end ]; do "
                         "for v in a b; do cp ksutil.$v ksutil.cfg; " KESTAL_BIN_DIR "/ksutil -H >/dev/null; done; done";
  std::string calls = "for i in $(seq 40); do " KESTAL_BIN_DIR "/kestal call.srf 1 >/dev/null || echo fail $i; "
                      "grep -c 'A.ZIP$\\|P.ZIP$\\|/long-named-archive.zip$' call.rsp | grep -qx 3 || echo wrong $i; done";
  kstest::CommandResult r = shell("{ (" + rebuilds + ") & " + calls + "; wait; }");
  EXPECT_EQ(r.out, "");
}

// A call examines the first MAXREQLINES lines (default 1,000) of its request list; the
// rest is refused with one line in the report and one in the log, and never echoed.
TEST_F(RequestRun, LinesAfterTheMaximumAreRefusedAsOne) {
  std::string requests;
  for (int i = 1; i <= 1001; ++i) requests += "F" + std::to_string(i) + ".ZIP\n";
  ASSERT_EQ(call(requests).code, 0);
  std::string text = report();
  const std::string refusedLine = "Requestliste  Zu viele Zeilen, 1 nicht bearbeitet (max. 1000)\n";
  EXPECT_NE(text.find("F1000.ZIP     nicht gefunden\n" + refusedLine), std::string::npos) << text;
  EXPECT_EQ(text.find("F1001"), std::string::npos);
  std::string log = readFile(dir_ / "KESTAL.LOG");
  EXPECT_NE(log.find("- 02.03.26 10:00:00 - (Max Zeilen) Requestliste: Zu viele Zeilen, 1 nicht "
                     "bearbeitet (max. 1000)\n"),
            std::string::npos);
  EXPECT_EQ(log.find("F1001"), std::string::npos);
  size_t echoed = 0;
  for (size_t at = log.find("(Frec)"); at != std::string::npos; at = log.find("(Frec)", at + 1)) ++echoed;
  EXPECT_EQ(echoed, 1000u);

  ASSERT_EQ(call("A.ZIP\n%BBS ON\nB.ZIP\nC.ZIP\nD.ZIP\n", "MAXREQLINES 2\n").code, 0);
  text = report();
  EXPECT_NE(text.find("\n  -->  A.ZIP\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Requestliste  Zu viele Zeilen, 3 nicht bearbeitet (max. 2)\n"), std::string::npos);
}

// Memory follows the lines examined, not the size of the list: a 20 MB list is answered
// in less than 100 MB (before, the lines read took 27 times the list's size).
TEST_F(RequestRun, HugeRequestListIsAnsweredInLittleMemory) {
  std::string line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.ZIP\n";
  std::string requests;
  requests.reserve(20u << 20);
  for (int i = 0; requests.size() < (20u << 20); ++i) requests += std::to_string(i) + line;
  writeFile(dir_ / "kestal.cfg", config_);
  writeFile(dir_ / "call.srf", srif_);
  writeFile(dir_ / "call.req", requests);
  std::string().swap(requests);  // the shell's fork would count it
  kstest::CommandResult r = shell(KESTAL_BIN_DIR "/kestal call.srf 1 >/dev/null");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(report().find("Requestliste  Zu viele Zeilen, "), std::string::npos);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in its quarantine";
#endif
  struct rusage children {};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, 100 * 1024) << "kilobytes at most";
}

TEST_F(RequestRun, MissingInputsEndTheRun) {
  writeFile(dir_ / "kestal.cfg", config_);
  writeFile(dir_ / "call.srf", srif_);
  kstest::CommandResult r = shell("LANG=C " KESTAL_BIN_DIR "/kestal call.srf 1");
  EXPECT_EQ(r.code, 15);
  EXPECT_NE(r.out.find("\nErr: 2. Ich kann die Datei call.req nicht oeffnen !?!\n"), std::string::npos);
  std::remove((dir_ / "IDX/HD.IDX").c_str());
  r = call("A.ZIP\n");
  EXPECT_EQ(r.code, 15);
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find("Datei-Fehler-Nr:  3 keine HD-Files?\n"), std::string::npos);
}

TEST_F(RequestRun, PipesAreMissingFilesAndNeverHoldTheCall) {
  writeFile(dir_ / "FILES/FILES.BBS", "PIPE.ZIP     Eine Pipe\r\nA.ZIP        Erste Datei\r\n");
  ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
  ASSERT_EQ(mkfifo((dir_ / "FILES/PIPE.ZIP").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir_ / "MAGIC.PIPE").c_str(), 0644), 0);
  writeFile(dir_ / "kestal.cfg", config_ + "MAGIC NODES C:\\MAGIC.PIPE\n");
  writeFile(dir_ / "call.srf", srif_);
  writeFile(dir_ / "call.req", "PIPE.ZIP\nNODES\nA.ZIP\n");
  kstest::CommandResult r = shell("LANG=C timeout 10 faketime -f '2026-03-02 10:00:00' " KESTAL_BIN_DIR
                                  "/kestal call.srf 1");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1], abs("FILES/A.ZIP"));
  std::string text = report();
  EXPECT_NE(text.find("PIPE.ZIP      nicht gefunden\n"), std::string::npos) << text;
  EXPECT_NE(readFile(dir_ / "KESTAL.LOG").find("(Fehlt) ./FILES/PIPE.ZIP\n"), std::string::npos);
}

TEST_F(RequestRun, DirectoriesWhereFilesAreDueFailLikeMissingFiles) {
  struct Case {
    const char* path;
    const char* expected;  // in the console and log output
  } cases[] = {
      {"call.req", "\nErr: 2. Ich kann die Datei call.req nicht oeffnen !?!\n"},
      {"IDX/HD.IDX", "Datei-Fehler-Nr:  3 keine HD-Files?\n"},
      {"IDX/HD.PTH", "Datei-Fehler-Nr:  1"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
    kstest::CommandResult r = call("A.ZIP\n");
    ASSERT_EQ(r.code, 0) << c.path;
    std::remove((dir_ / c.path).c_str());
    ASSERT_EQ(mkdir((dir_ / c.path).c_str(), 0755), 0);
    writeFile(dir_ / "kestal.cfg", config_);
    std::remove((dir_ / "KESTAL.LOG").c_str());
    r = shell("LANG=C faketime -f '2026-03-02 10:00:00' " KESTAL_BIN_DIR "/kestal call.srf 1");
    EXPECT_EQ(r.code, 15) << c.path;
    EXPECT_NE((r.out + readFile(dir_ / "KESTAL.LOG")).find(c.expected), std::string::npos)
        << c.path << r.out;
    rmdir((dir_ / c.path).c_str());
  }
}

std::string indexBytes(const std::string& name, int32_t pathNumber, int16_t cd,
                       int16_t descLength = 0) {
  IndexEntry entry{};
  setField(entry.name, kNameField, name);
  entry.pathNumber = pathNumber;
  entry.entryNumber = 1;
  entry.cdFlag = cd;
  entry.descLength = descLength;
  unsigned char bytes[kIndexEntrySize];
  encodeIndexEntry(entry, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

std::string pathBytes(const std::string& path) {
  PathEntry entry{};
  setField(entry.path, kPathField, path);
  entry.accessLevel = 1;
  unsigned char bytes[kPathEntrySize];
  encodePathEntry(entry, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

TEST_F(RequestRun, IndexNamesThatLeaveTheirDirectoryAreMissing) {
  // An index written by another program: names that climb out of the area directory.
  writeFile(dir_ / "secret.t", "secret");
  writeFile(dir_ / "Q9.ZIP", "not on the cd");
  for (const char* d : {"CD/SUB", "TMP", "TMP/A"}) mkdir((dir_ / d).c_str(), 0755);
  writeFile(dir_ / "IDX/HD.IDX", indexBytes("../SECRET.T", 1, 0));
  writeFile(dir_ / "IDX/HD.PTH", pathBytes("C:\\FILES\\"));
  writeFile(dir_ / "IDX/HD.DSC", "");
  writeFile(dir_ / "IDX/CD.IDX", indexBytes("../../Q9.ZIP", 1, 1));
  writeFile(dir_ / "IDX/CD.PTH", pathBytes("D:\\SUB\\"));
  writeFile(dir_ / "IDX/CD.DSC", "");
  for (const char* set : {"IDX/HD.IDX.lng", "IDX/CD.IDX.lng"}) std::remove((dir_ / set).c_str());
  kstest::CommandResult r = call("..?\n", "TEMPDIR C:\\TMP\\A\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(response().size(), 1u);  // the report only
  EXPECT_NE(report().find("..?           nicht gefunden\n"), std::string::npos) << report();
  std::string log = readFile(dir_ / "KESTAL.LOG");
  EXPECT_NE(log.find("(Fehlt) ./FILES/../secret.t (Name fuehrt aus dem Verzeichnis)\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("(Fehlt) CD/SUB/../../Q9.ZIP (Name fuehrt aus dem Verzeichnis)\n"),
            std::string::npos)
      << log;
  EXPECT_FALSE(kstest::fileExists(dir_ / "TMP/Q9.ZIP"));
  EXPECT_EQ(kstest::filesIn(dir_ / "TMP/A/1"), std::set<std::string>());
}

// The file that a response line ending in the extension names.
std::string listedFile(const std::vector<std::string>& listed, const std::string& extension) {
  for (const std::string& line : listed)
    if (line.size() > extension.size() &&
        line.compare(line.size() - extension.size(), extension.size(), extension) == 0)
      return readFile(line.substr(1));
  return "(not listed)";
}

// A TIC processor reads the address after the first comma of the To line and takes a file
// only for its own whole address.
TEST_F(RequestRun, TicFileNamesTheCallerUnambiguouslyWithItsPoint) {
  struct Case {
    const char* sysop;
    const char* aka;
    const char* to;
    const char* address;
  } cases[] = {
      {"Hans", "2:246/13", "Hans", "2:246/13"},
      {"Smith, John", "2:246/13", "Smith  John", "2:246/13"},
      {"Hans", "2:246/13.5", "Hans", "2:246/13.5"},
      {"Smith,John,Jr", "2:246/13.0", "Smith John Jr", "2:246/13"},
  };
  for (const Case& c : cases) {
    shell("rm -f OUT/* kestal.usr");
    srif_ = std::string("Sysop ") + c.sysop + "\nAKA " + c.aka +
            "@fidonet\nBaud 33600\nRequestList call.req\nResponseList call.rsp\n";
    kstest::CommandResult r = call("A.ZIP\n", "USERTIC J\nUSERPATH N\nUSERLDESC N\nUSERCRC N\n");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(listedFile(response(), ".tic"),
              std::string("Area REQUEST\r\n"
                          "Origin 2:246/1\r\n"
                          "From 2:246/1\r\n"
                          "To ") + c.to + ", " + c.address + "\r\n"
                          "File A.ZIP\r\n"
                          "Size 10\r\n"
                          "Desc  Erste Datei\r\n"
                          "Created by Kestal 1.12l (C) Kestal-Team\r\n"
                          "Seenby 2:246/1\r\n"
                          "Seenby " + c.address + "\r\n")
        << c.sysop << " " << c.aka;
  }
}

// An unprotected caller who gives a protected caller's sysop name and address only claims
// them: its commands and its call leave that caller's record as it was, and the caller's
// next protected call is answered with its own report and TIC settings.
TEST_F(RequestRun, ImpostorLeavesTheRecordOfAProtectedCallerAlone) {
  const std::string tic = "USERTIC J\nUSERPATH N\nUSERLDESC N\n";
  const std::string unprotectedSrif = srif_;
  std::string protectedSrif = srif_;
  protectedSrif.replace(protectedSrif.find("UNPROTECTED"), 11, "PROTECTED");
  srif_ = protectedSrif;
  ASSERT_EQ(call("A.ZIP\n", tic).code, 0);
  ASSERT_EQ(call("A.ZIP\n%TICAREA MEINE\n%PASSWORD MEINPW\n", tic, "2026-03-02 10:05:00").code, 0);
  const std::string victim = readFile(dir_ / "kestal.usr");

  shell("rm OUT/*");
  srif_ = unprotectedSrif;
  kstest::CommandResult r = call("A.ZIP\n%TICAREA EVILAREA\n%PASSWORD EVILPW\n%REPORT OFF\n"
                                 "%TICCRC ON\n%REPORTS\n",
                                 tic, "2026-03-02 11:00:00");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(readFile(dir_ / "kestal.usr"), victim);  // no command, no statistics
  EXPECT_NE(report().find("Requestliste  Befehle nicht ausgef\x81hrt (4), nur mit "
                          "Session-Passwort\n"),
            std::string::npos)
      << report();
  std::string log = readFile(dir_ / "KESTAL.LOG");
  EXPECT_NE(log.find(" - (Befehle)  Requestliste: Befehle nicht ausgef\x81hrt (4), nur mit "
                     "Session-Passwort\n"),
            std::string::npos)
      << log;

  shell("rm OUT/*");
  srif_ = protectedSrif;
  ASSERT_EQ(call("A.ZIP\n", tic, "2026-03-02 12:00:00").code, 0);
  EXPECT_NE(report().find("Hallo Hans"), std::string::npos) << report();
  std::string ticText = listedFile(response(), ".tic");
  EXPECT_EQ(ticText.rfind("Area MEINE\r\n", 0), 0u) << ticText;
  EXPECT_EQ(ticText.find("CRC "), std::string::npos) << ticText;
  EXPECT_NE(ticText.find("\r\nPw MEINPW\r\n"), std::string::npos) << ticText;
  EXPECT_EQ(records()[0].requestsToday, 3);
}

// The description pieces of a file's lines in an output: the first line begins with first
// and holds its piece from column, continuation lines hold theirs from continuation.
std::string describedText(const std::string& text, const std::string& first, size_t column,
                          size_t continuation) {
  std::string all;
  bool inside = false;
  for (std::string line : lines(text)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(first, 0) == 0) {
      all += line.substr(column);
      inside = true;
    } else if (inside && line.size() > continuation &&
               line.find_first_not_of(' ') == continuation) {
      all += line.substr(continuation);
    } else {
      inside = false;
    }
  }
  return all;
}

// An index of another build may give a description of any length: the report and the TIC
// file show at most its first 2047 bytes, the BBS list at most 2048 with the name.
TEST_F(RequestRun, LongDescriptionFromTheIndexIsCutAtItsBuffer) {
  std::string description;
  for (int i = 0; description.size() < 3499; ++i) description += std::to_string(i % 10);
  writeFile(dir_ / "IDX/HD.IDX", indexBytes("A.ZIP", 1, 0, 3499));
  writeFile(dir_ / "IDX/HD.PTH", pathBytes("C:\\FILES\\"));
  writeFile(dir_ / "IDX/HD.DSC", description);
  std::remove((dir_ / "IDX/HD.IDX.lng").c_str());
  kstest::CommandResult r = call("A.ZIP\n", "USERBBS J\nUSERTIC J\nUSERLDESC J\n");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  // A description without blanks is cut into whole pieces: joined, they give the text.
  EXPECT_EQ(describedText(report(), "A.ZIP  ", 24, 24), description.substr(0, 2047)) << report();
  std::string tic = listedFile(listed, ".tic");
  EXPECT_EQ(describedText(tic, "Ldesc ", 6, std::string::npos), description.substr(0, 2047)) << tic;
  EXPECT_NE(tic.find("\nDesc " + description.substr(0, 45) + "\r\n"), std::string::npos) << tic;
  std::string bbs = listedFile(listed, ".bbs");
  EXPECT_EQ(describedText(bbs, "A.ZIP  ", 13, 31), description.substr(0, 2048 - 5)) << bbs;
}

}  // namespace
}  // namespace ks
