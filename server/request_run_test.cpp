/*
 * Runs whole file-request sessions in-process and checks the text they leave behind. The fixture
 * builds a small set of files, templates and index files on disk and switches the language and
 * working directory, which its teardown puts back. For each row of the test's table, a fresh run
 * gets its configuration, session data and request list, then runRequests works through them. The
 * report is compared exactly from the answered table to its end, while the console only has to
 * contain one fragment.
 */
#include "server/request_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/index_files.h"
#include "platform/translation.h"
#include "tests/run_fixture.h"

namespace ks {
namespace {

// Column widths 12, 8 and 53 with two blanks between put Size at column 14 and Description at
// column 24, counted from 0. Sizes are right-aligned, so "10" ends at column 21. The refusal rule,
// 12 + 2 + 63, comes to the same 77 characters.
const std::string kAnsweredHead =
    "\n\n\xFE was answered as follows:\n\n"
    "Filename      Size      Description\n" +
    std::string(12, '\xC4') + "  " + std::string(8, '\xC4') + "  " + std::string(53, '\xC4') +
    "\n";
const std::string kRefusedHead =
    "\n\n\xFE The following requests could not be answered:\n\n"
    "Filename      Reason\n" +
    std::string(12, '\xC4') + "  " + std::string(63, '\xC4') + "\n";

// A request run in English, in-process: one area with a large and a small file, the
// sysop's refusal texts in English, templates of the run's own. The caller file kestal.usr
// is in the current directory.
class EnglishRequestRun : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    // With a null buffer, getcwd allocates the string itself, so TearDown has to free it.
    cwd_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ASSERT_TRUE(plat::useLanguage("en"));
    mkdir((dir_ / "FILES").c_str(), 0755);
    mkdir((dir_ / "OUT").c_str(), 0755);
    write("FILES/A.ZIP", std::string(2000, 'a'));
    write("FILES/B.ZIP", "0123456789");
    write("FILES/P.ZIP", "p");
    write("INFO.TXT", "Info\n");
    write("HEAD.TXT", "Hello @YOURNAME\n");
    // The bars make the padding visible: the switches are expected as "Yes " and "No  ", both four
    // characters wide.
    write("FOOT.TXT", "Report @U_RESPONSE|BBS @U_BBS|TIC @U_TIC|\n");
    FILE* main = std::fopen((dir_ / "HD.IDX").c_str(), "wb");
    FILE* path = std::fopen((dir_ / "HD.PTH").c_str(), "wb");
    FILE* desc = std::fopen((dir_ / "HD.DSC").c_str(), "wb");
    IndexWriter writer(main, path, desc, false);
    int32_t open = writer.addPathEntry("T:\\FILES\\", "", 0);
    writer.addFileEntry("A.ZIP", open, "First file");
    writer.addFileEntry("B.ZIP", open, "Second file");
    // P.ZIP lies in the same directory as the other two, but its path entry is added with 5
    // instead of 0. The "No access" case rests on that difference.
    writer.addFileEntry("P.ZIP", writer.addPathEntry("T:\\FILES\\", "", 5), "Private file");
    for (FILE* f : {main, path, desc}) std::fclose(f);
  }
  void TearDown() override {
    // Put back for later tests in the same process, as SetUp chose English.
    plat::useLanguage("de");
    if (cwd_) {
      EXPECT_EQ(chdir(cwd_), 0);
    }
    free(cwd_);
    RunFixture::TearDown();
  }
  // The console text with "@" standing for the test directory.
  std::string inDir(const std::string& text) {
    std::string out;
    // Replaces each "@", so "@FILES/GONE.LST" becomes the full host path that the console shows
    // for T:\FILES\GONE.LST. Expected console text therefore can't hold a literal "@".
    for (char c : text) out += c == '@' ? dir_.path() + "/" : std::string(1, c);
    return out;
  }
  // A run with the requests and the limits given.
  void runWith(const std::string& requests, int files, int kilobytes, int minutes) {
    fresh();
    ServerConfig& cfg = run_->cfg;
    cfg.hdMainIndex = "T:\\HD.IDX";
    cfg.hdMainPathIndex = "T:\\HD.PTH";
    cfg.hdMainDescIndex = "T:\\HD.DSC";
    cfg.pktPath = "T:\\OUT\\";
    cfg.ksHeader = "T:\\HEAD.TXT";
    cfg.ksFooter = "T:\\FOOT.TXT";
    cfg.addresses = {"2:246/1"};
    // The last case sends ten lines: eight get a row of their own, and one closing row reports the
    // other 2 as not handled.
    cfg.maxRequestLines = 8;
    cfg.userBbs = kSwitchOff;
    cfg.userTic = kSwitchOff;
    // Each refusal reason has a different text, so a wrong reason shows up in the report
    // comparison.
    cfg.textFileNotFound = "File not found";
    cfg.textLimFiles = "File limit reached";
    cfg.textLimKilob = "KB limit reached";
    cfg.textLimMinut = "Time limit reached";
    cfg.textPwError = "Wrong password";
    cfg.textNoAccess = "No access";
    cfg.textNoReq = "Not requestable";
    cfg.noRequest = {"SECRET.ZIP"};
    cfg.magic = {"FILES T:\\FILES\\GONE.LST"};
    // INFO and ASK name the same existing file, but only ASK carries a password. NEWS.TXT is never
    // created, which gives the "not available" case.
    cfg.requestMail = {"INFO T:\\INFO.TXT", "NEWS T:\\NEWS.TXT", "ASK T:\\INFO.TXT !PW"};
    cfg.service = {"STATUS T:\\NO-SUCH-PROGRAM"};
    SessionInfo& s = run_->session;
    s.callerName = "Hans";
    s.callerAddress = "2:246/13";
    // At the usual ten bits a byte, the 2000 bytes of A.ZIP take about 67 seconds, enough to use
    // up a limit of 0 minutes but far below 30.
    s.baud = 300;
    s.requestList = "T:\\CALL.REQ";
    s.responseList = "T:\\CALL.RSP";
    s.fileLimit = files;
    s.kilobyteLimit = kilobytes;
    s.minuteLimit = minutes;
    run_->log.open("T:\\K.LOG");
    write("CALL.REQ", requests);
    runRequests(*run_);
  }
  char* cwd_ = nullptr;
};

TEST_F(EnglishRequestRun, EveryKindOfLineKeepsItsColumns) {
  struct Case {
    const char* requests;
    // A limit of 0 files refuses even the first file. The kilobyte and minute limits let through
    // the file that crosses them and refuse the next: with 1 KB, A.ZIP with 2000 bytes is answered
    // and B.ZIP is not.
    int files, kilobytes, minutes;
    // A mail request counts as answered with size 0, and so does a service whose program is
    // missing, with a blank size. A missing magic or mail file goes to the refusals instead.
    const char* answered;  // the answered table's line(s) of the case
    const char* refused;   // the refusal section's line(s); empty: no section
    const char* console;   // part of the console
  } cases[] = {
      {"B.ZIP\n", 10, 1000, 30, "B.ZIP               10  Second file\n", "",
       "\nFile     B.ZIP"},
      {"NIX.ZIP\n", 10, 1000, 30, "", "NIX.ZIP       File not found\n",
       "\nNotSend  NIX.ZIP       File not found"},
      {"P.ZIP\n", 10, 1000, 30, "", "P.ZIP         No access\n",
       "\nNoAccess P.ZIP         No access"},
      {"SECRET.ZIP\n", 10, 1000, 30, "", "SECRET.ZIP    Not requestable\n",
       "\nNoReq    SECRET.ZIP    Not requestable"},
      {"B.ZIP\n", 0, 1000, 30, "", "B.ZIP         File limit reached\n",
       "\nMaxFiles B.ZIP         File limit reached"},
      {"A.ZIP\nB.ZIP\n", 10, 1, 30, "A.ZIP             2000  First file\n",
       "B.ZIP         KB limit reached\n", "\nMaxKilo  B.ZIP         KB limit reached"},
      {"A.ZIP\nB.ZIP\n", 10, 1000, 0, "A.ZIP             2000  First file\n",
       "B.ZIP         Time limit reached\n", "\nMaxMinit B.ZIP         Time limit reached"},
      {"ASK !NO\n", 10, 1000, 30, "", "ASK           Wrong password\n", "\nPassErr  ASK"},
      {"FILES\n", 10, 1000, 30, "", "FILES         Magic file not available now\n",
       "\nErr:     File @FILES/GONE.LST not found !\n"},
      {"NEWS\n", 10, 1000, 30, "", "NEWS          Mail text not available now\n",
       "\nErr:     File @NEWS.TXT not found !\n"},
      {"INFO\n", 10, 1000, 30, "No file              0  Mail request -> INFO\n", "",
       "\nReqMail  INFO"},
      {"STATUS\n", 10, 1000, 30, "STATUS                  Service request not active\n", "",
       "\nErr:     File @NO-SUCH-PROGRAM not found !\n"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", 10, 1000, 30, "",
       "1             File not found\n2             File not found\n3             File not found\n"
       "4             File not found\n5             File not found\n6             File not found\n"
       "7             File not found\n8             File not found\n"
       "Request list  Too many lines, 2 not handled (max. 8)\n",
       "\nNotSend  1             File not found"},
  };
  for (const Case& c : cases) {
    runWith(c.requests, c.files, c.kilobytes, c.minutes);
    std::string report = run_->report.text();
    const std::string start = "Hello Hans\n\xFE Your request:\n\n  -->  ";
    ASSERT_EQ(report.substr(0, start.size()), start) << c.requests;
    size_t table = report.find(kAnsweredHead);
    // Stops here if the table is missing, because substr with npos would throw.
    ASSERT_NE(table, std::string::npos) << report;
    // The answered heading is expected even when no row follows it.
    std::string expected = kAnsweredHead + c.answered;
    if (*c.refused) expected += kRefusedHead + c.refused;
    expected += "Report Yes |BBS No  |TIC No  |\n";
    // Comparing through to the end also catches unexpected text after the footer.
    EXPECT_EQ(report.substr(table), expected) << c.requests;
    EXPECT_NE(console().find(inDir(c.console)), std::string::npos) << c.requests << console();
  }
}

}  // namespace
}  // namespace ks
