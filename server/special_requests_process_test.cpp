// Whole kestal runs answering magic names, services, request mail, send-file and
// send-mail entries, on a small fixture system with an area index built by ksutil, under
// a frozen clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "tests/run_command.h"
#include "tests/temp_dir.h"
#include "tests/text_lines.h"

namespace ks {
namespace {

using kstest::lines;
using kstest::readFile;
using kstest::writeFile;

constexpr size_t kPacketHeads = 58 + 34;

// The message of a one-message packet: names and subject after the two headers, then the
// text (kludges included) up to the end marks.
struct PacketMessage {
  std::string to, from, subject, text;
};

PacketMessage packetMessage(const std::string& packet) {
  PacketMessage m;
  if (packet.size() < kPacketHeads) return m;
  size_t at = kPacketHeads;
  std::string* fields[] = {&m.to, &m.from, &m.subject};
  for (std::string* field : fields) {
    size_t end = packet.find('\0', at);
    *field = packet.substr(at, end - at);
    at = end + 1;
  }
  m.text = packet.substr(at, packet.find('\0', at) - at);
  return m;
}

// The report text of a packet: after the PID kludge, up to the tear line, with LF ends.
std::string reportText(const std::string& packet) {
  std::string text = packetMessage(packet).text;
  size_t pid = text.find("\x01PID:");
  size_t end = text.find("\r\n--- Kestal/2 V1.12l\r\r\n");
  if (pid == std::string::npos || end == std::string::npos) return "(no report)";
  size_t start = text.find('\r', pid) + 1;
  std::string out;
  for (size_t i = start; i < end; ++i)
    if (!(text[i] == '\r' && i + 1 < end && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The answered table of a report: the lines after its rule, up to the refusal section or
// the footer.
std::string answeredTable(const std::string& report) {
  size_t rule = report.find(std::string(12, '\xC4'));
  if (rule == std::string::npos) return "(no table)";
  size_t start = report.find('\n', rule) + 1;
  size_t end = std::min(report.find("\n\n\xFE", start), report.rfind("FOOT"));
  return report.substr(start, end - start);
}

// The refusal lines of a report: after the second rule, up to the footer line.
std::string refusalTable(const std::string& report) {
  size_t rule = report.find(std::string(63, '\xC4'));
  if (rule == std::string::npos) return "";
  size_t start = report.find('\n', rule) + 1;
  return report.substr(start, report.rfind("FOOT") - start);
}

class SpecialRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "faketime missing";
    for (const char* d : {"FILES", "lists", "uploads", "stop", "newest", "OUT", "IDX", "bin", "txt"})
      mkdir((dir_ / d).c_str(), 0755);
    writeFile(dir_ / "FILES/A.ZIP", "from the area");
    writeFile(dir_ / "FILES/FILES.BBS", "A.ZIP        Aus dem Bereich\r\n");
    writeFile(dir_ / "ksutil.cfg",
              "DRIVE C: .\nHDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\n"
              "HDMAINDESCINDEX C:\\IDX\\HD.DSC\nHD A C:\\FILES C:\\FILES\\FILES.BBS\n");
    ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
    writeFile(dir_ / "lists/allfiles.zip", std::string(2500, 'a'));
    writeFile(dir_ / "lists/NODELIST.ZIP", "nodes");
    writeFile(dir_ / "HEAD.TXT", "HEAD\n");
    writeFile(dir_ / "FOOT.TXT", "FOOT @ESFILES @ESKILOB @NOFILES\n");
    config_ =
        "DRIVE C: .\nLOGFILE C:\\KESTAL.LOG\nPKTPATH C:\\OUT\nSYSOP Sysop Name\n"
        "ADDRESS * 2:246/1\nPASSWORDFILE NEIN\nKSHEADER C:\\HEAD.TXT\nKSFOOTER C:\\FOOT.TXT\n"
        "TEXTFILENOTFOUND nicht gefunden\nTEXTPWERROR falsches Passwort\nTEXTLIMFILES zu viele\n"
        "HDMAININDEX C:\\IDX\\HD.IDX\nHDMAINPATHINDEX C:\\IDX\\HD.PTH\nHDMAINDESCINDEX C:\\IDX\\HD.DSC\n"
        "USERBBS N\nUSERTIC N\n";
    srif_ = "Sysop Hans Meier\nAKA 2:246/13.5@fidonet\nBaud 33600\nRequestList call.req\n"
            "ResponseList call.rsp\nRemoteStatus UNPROTECTED\nSystemStatus LISTED\n";
  }

  kstest::CommandResult shell(const std::string& command) {
    return kstest::runCommand("cd '" + dir_.path() + "' && " + command + " 2>&1");
  }
  kstest::CommandResult call(const std::string& requests, const std::string& extraConfig,
                             const std::string& task = "1") {
    writeFile(dir_ / "kestal.cfg", config_ + extraConfig);
    writeFile(dir_ / "call.srf", srif_);
    writeFile(dir_ / "call.req", requests);
    std::remove((dir_ / "call.rsp").c_str());
    // NO_FAKE_STAT: files keep their own dates under the frozen clock.
    return shell("LANG=C NO_FAKE_STAT=1 faketime -f '2026-03-02 10:00:00' " KESTAL_BIN_DIR
                 "/kestal call.srf " + task);
  }
  std::vector<std::string> response() { return lines(readFile(dir_ / "call.rsp")); }
  std::string abs(const std::string& name) { return dir_ / name; }
  // The report of the last call: the packet named on the first line that ends in ".pkt".
  std::string report() {
    for (const std::string& line : response())
      if (line.size() > 4 && line.substr(line.size() - 4) == ".pkt") {
        std::string text = reportText(readFile(line.substr(1)));
        if (text != "(no report)") return text;
      }
    return "(no report)";
  }
  std::string log() { return readFile(dir_ / "KESTAL.LOG"); }
  void touch(const std::string& name, const std::string& when) {
    ASSERT_EQ(shell("touch -d '" + when + "' '" + name + "'").code, 0);
  }

  kstest::TempDir dir_;
  std::string config_, srif_;
};

TEST_F(SpecialRequests, MagicFilesAreSentOutsideTheLimitsWithTheirDescriptions) {
  std::string extra =
      "KLIMITFILES * 0\nUSERBBS J\nUSERTIC J\nREQUESTFILES C:\\REQ.LOG\n"
      "MAGIC files C:\\Lists\\allfiles.zip $Alle Files der Box, GROSS und klein\n"
      "MAGIC NODES C:\\LISTS\\NODELIST.ZIP\n";
  kstest::CommandResult r = call("files\nNODES\nA.ZIP\n", extra);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 6u);
  EXPECT_EQ(listed[1].substr(listed[1].size() - 4), ".bbs");
  EXPECT_EQ(listed[2], abs("lists/allfiles.zip"));
  EXPECT_EQ(listed[3].substr(listed[3].size() - 4), ".tic");  // right after its file
  EXPECT_EQ(listed[4], abs("lists/NODELIST.ZIP"));
  EXPECT_EQ(listed[5].substr(listed[5].size() - 4), ".tic");

  std::string text = report();
  EXPECT_EQ(answeredTable(text),
            "ALLFILES.ZIP      2500  Alle Files der Box, GROSS und klein\n"
            "NODELIST.ZIP         5  Magic-Request -> NODES\n");
  // The area file meets the files limit of 0; the magic files never did.
  EXPECT_EQ(refusalTable(text), "A.ZIP         zu viele\n");
  EXPECT_NE(text.find("FOOT 2 2 1\n"), std::string::npos) << text;
  EXPECT_NE(readFile(listed[3].substr(1)).find("Desc Alle Files der Box, GROSS und klein\r\n"),
            std::string::npos);
  EXPECT_NE(readFile(listed[5].substr(1)).find("Desc Magic-Request\r\n"), std::string::npos);
  std::string bbs = readFile(listed[1].substr(1));
  EXPECT_NE(bbs.find("Alle Files der Box, GROSS und klein"), std::string::npos) << bbs;
  EXPECT_NE(bbs.find("Magic-Request"), std::string::npos) << bbs;

  EXPECT_NE(r.out.find("\nMagic    FILES C:\\LISTS\\ALLFILES.ZIP"), std::string::npos) << r.out;
  for (const char* line : {"+ 02.03.26 10:00:00 - (Sende Magic      2500) ./lists/allfiles.zip\n",
                           "+ 02.03.26 10:00:00 - (Sende Magic         5) ./lists/NODELIST.ZIP\n"})
    EXPECT_NE(log().find(line), std::string::npos) << line << log();
  EXPECT_EQ(readFile(dir_ / "REQ.LOG"), "02.03.2026 10:00:00 " + abs("lists/allfiles.zip") + "\n" +
                                            "02.03.2026 10:00:00 " + abs("lists/NODELIST.ZIP") + "\n");
}

TEST_F(SpecialRequests, PatternsSendEveryMatchInNameOrderUntilANoRequestFile) {
  for (const char* name : {"b.zip", "A.ZIP", ".hidden.zip", "readme.txt", "c.zip"})
    writeFile(dir_ / ("uploads/" + std::string(name)), "u");
  mkdir((dir_ / "uploads/dir.zip").c_str(), 0755);
  for (const char* name : {"1.ZIP", "2.ZIP", "3.ZIP", "4.ZIP"}) writeFile(dir_ / ("stop/" + std::string(name)), "s");
  std::string extra = "NOREQUEST 3.ZIP\nMAGIC NEW C:\\UPLOADS\\*.ZIP\nMAGIC STOP C:\\STOP\\?.ZIP\n"
                      "MAGIC ALL " + abs("stop") + "/*.Z?P\n";
  ASSERT_EQ(call("NEW\nSTOP\n", extra).code, 0);
  std::vector<std::string> listed = response();
  EXPECT_EQ(std::vector<std::string>(listed.begin() + 1, listed.end()),
            (std::vector<std::string>{abs("uploads/A.ZIP"), abs("uploads/b.zip"),
                                      abs("uploads/c.zip"), abs("stop/1.ZIP"), abs("stop/2.ZIP")}));
  EXPECT_EQ(answeredTable(report()),
            "A.ZIP                1  Magic-Request -> NEW\n"
            "b.zip                1  Magic-Request -> NEW\n"
            "c.zip                1  Magic-Request -> NEW\n"
            "1.ZIP                1  Magic-Request -> STOP\n"
            "2.ZIP                1  Magic-Request -> STOP\n");
  EXPECT_NE(report().find("FOOT 5 0 0\n"), std::string::npos);

  // A Linux path works as well; the stop comes at the same file.
  ASSERT_EQ(call("ALL\n", extra).code, 0);
  EXPECT_EQ(response().size(), 3u);

  // The newest file is chosen only after the whole pattern: the stop leaves nothing sent,
  // and nothing missing either.
  ASSERT_EQ(call("NEWEST\n", extra + "MAGIC NEWEST #C:\\STOP\\*.ZIP\n").code, 0);
  EXPECT_EQ(response().size(), 1u);
  EXPECT_NE(report().find("FOOT 0 0 0\n"), std::string::npos) << report();
}

TEST_F(SpecialRequests, FileNamesWithControlBytesAreNeverListed) {
  // An uploader's file name whose line feeds would write the line "^kestal.cfg" (send,
  // then delete) into the response list.
  writeFile(dir_ / "uploads/a\n^kestal.cfg\nb.zip", "x");
  writeFile(dir_ / "uploads/esc\033[2J.zip", "x");
  writeFile(dir_ / "uploads/ok.zip", "ok");
  struct Case {
    std::string config, task, mark;
  } cases[] = {{"", "1", ""}, {"MAILER XENIA\n", "1", "+"}, {"MAILER BINKLEY\n", "1BINKD", "+"}};
  for (const Case& c : cases) {
    kstest::CommandResult r = call("NEW\n", c.config + "MAGIC NEW C:\\UPLOADS\\*.ZIP\n", c.task);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> listed = response();
    ASSERT_EQ(listed.size(), 2u) << c.config;
    EXPECT_EQ(listed[1], c.mark + abs("uploads/ok.zip")) << c.config;
    EXPECT_EQ(answeredTable(report()), "ok.zip               2  Magic-Request -> NEW\n");
    EXPECT_EQ(r.out.find("\033[2J.zip"), std::string::npos) << c.config;
  }
  EXPECT_EQ(log().find("kestal.cfg"), std::string::npos) << log();
}

TEST_F(SpecialRequests, BinkdCannotBeGivenAMagicFileWithABlankInItsPath) {
  mkdir((dir_ / "my lists").c_str(), 0755);
  writeFile(dir_ / "my lists/x.zip", "x");
  std::string extra = "MAILER BINKLEY\nMAGIC ONE C:\\MY LISTS\\X.ZIP\nMAGIC ALL C:\\MY LISTS\\*.ZIP\n";
  ASSERT_EQ(call("ONE\nALL\n", extra, "1BINKD").code, 0);
  EXPECT_EQ(response().size(), 1u);
  EXPECT_EQ(refusalTable(report()),
            "ONE           MagicFile z.Zt. nicht vorhanden\n"
            "ALL           MagicFile z.Zt. nicht vorhanden\n");
  EXPECT_NE(log().find("(Fehlt) ./my lists/x.zip (Leerzeichen im Pfad: binkd kann die Datei nicht senden)\n"),
            std::string::npos) << log();
  ASSERT_EQ(call("ONE\nALL\n", "MAGIC ONE C:\\MY LISTS\\X.ZIP\n").code, 0);  // other mailers read whole lines
  EXPECT_EQ(response().size(), 2u);
}

TEST_F(SpecialRequests, NewestModeSendsTheLatestAndTheLastFoundAmongEqualKeys) {
  for (const char* name : {"old.zip", "x1.zip", "x2.zip", "y.txt"}) writeFile(dir_ / ("newest/" + std::string(name)), name);
  touch(dir_ / "newest/old.zip", "2026-03-01 09:59:59");
  touch(dir_ / "newest/x1.zip", "2026-03-01 10:08:00");  // later, but in the same ten minutes
  touch(dir_ / "newest/x2.zip", "2026-03-01 10:01:00");
  touch(dir_ / "newest/y.txt", "2026-03-02 09:00:00");   // newest, but not matching
  std::string extra = "MAGIC LATEST #" + abs("newest") + "/*.ZIP\n";
  ASSERT_EQ(call("LATEST\n", extra).code, 0);
  EXPECT_EQ(response()[1], abs("newest/x2.zip"));
  EXPECT_EQ(response().size(), 2u);

  touch(dir_ / "newest/old.zip", "2026-03-01 10:10:00");  // the next ten minutes
  ASSERT_EQ(call("LATEST\n", extra).code, 0);
  EXPECT_EQ(response()[1], abs("newest/old.zip"));
}

TEST_F(SpecialRequests, PasswordsAndMissingTargetsGiveRefusalLinesNotNotFound) {
  std::string extra = "MAGIC SECRET C:\\LISTS\\NODELIST.ZIP !GEHEIM $Geheime Liste\n"
                      "MAGIC GONE C:\\LISTS\\NOPE.ZIP\nMAGIC NONE C:\\LISTS\\*.ARJ\n";
  kstest::CommandResult r = call("secret !geheim\nSECRET\nSECRET !FALSCH\nGONE\nNONE\n", extra);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(response().size(), 2u);
  EXPECT_EQ(response()[1], abs("lists/NODELIST.ZIP"));
  std::string text = report();
  EXPECT_EQ(answeredTable(text), "NODELIST.ZIP         5  Geheime Liste\n");
  EXPECT_EQ(refusalTable(text),
            "SECRET        falsches Passwort\n"
            "SECRET        falsches Passwort\n"
            "GONE          MagicFile z.Zt. nicht vorhanden\n"
            "NONE          MagicFile z.Zt. nicht vorhanden\n");
  EXPECT_NE(text.find("FOOT 1 0 4\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("GEHEIM"), std::string::npos);
  EXPECT_EQ(log().find("GEHEIM"), std::string::npos);
  EXPECT_EQ(r.out.find("GEHEIM"), std::string::npos);
  for (const char* line : {"+ 02.03.26 10:00:00 - (PasswortError) SECRET\n",
                           "! 02.03.26 10:00:00 - (Fehlt) ./lists/NOPE.ZIP\n",
                           "! 02.03.26 10:00:00 - (Fehlt) ./lists/*.ARJ\n"})
    EXPECT_NE(log().find(line), std::string::npos) << line << log();
  EXPECT_EQ(log().find("(Not found)"), std::string::npos);
  for (const char* shown : {"\nMagic    SECRET C:\\LISTS\\NODELIST.ZIP\nPassErr  SECRET",
                            "\nErr:     File ./lists/NOPE.ZIP nicht vorhanden !\n\nMagic ?? GONE"})
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << r.out;
}

TEST_F(SpecialRequests, FirstSendDecidesWhetherTheAreaFileFollowsTheMagicFile) {
  struct Case {
    std::string config;
    size_t listed;
  } cases[] = {{"", 3u}, {"FIRSTSEND\n", 2u}};
  for (const Case& c : cases) {
    ASSERT_EQ(call("A.ZIP\n", "MAGIC A.ZIP C:\\LISTS\\NODELIST.ZIP\n" + c.config).code, 0);
    std::vector<std::string> listed = response();
    ASSERT_EQ(listed.size(), c.listed) << c.config;
    EXPECT_EQ(listed[1], abs("lists/NODELIST.ZIP"));
    if (c.listed == 3u) {
      EXPECT_EQ(listed[2], abs("FILES/A.ZIP"));
    }
  }
}

// Update requests (NAME +<UNIX time>) of an area with older and newer files: the files
// of 2026-02-01 12:00 and 2026-03-01 12:00 UTC, asked for files newer than a second before
// the later date.
class UpdateRequests : public SpecialRequests {
 protected:
  static constexpr const char* kOld = "2026-02-01 12:00:00 UTC";
  static constexpr const char* kNew = "2026-03-01 12:00:00 UTC";  // 1772366400

  void SetUp() override {
    SpecialRequests::SetUp();
    if (IsSkipped()) return;
    writeFile(dir_ / "FILES/FILES.BBS",
              "A.ZIP        Aus dem Bereich\r\nOLD.ZIP      Alt\r\nNEW.ZIP      Neu\r\n"
              "OLD.TXT      Alter Text\r\nNEW.TXT      Neuer Text\r\n");
    for (const char* name : {"OLD.ZIP", "NEW.ZIP", "OLD.TXT", "NEW.TXT"})
      writeFile(dir_ / ("FILES/" + std::string(name)), name);
    ASSERT_EQ(shell(KESTAL_BIN_DIR "/ksutil -H >/dev/null").code, 0);
    for (const char* name : {"FILES/OLD.ZIP", "FILES/OLD.TXT", "lists/NODELIST.ZIP",
                             "lists/allfiles.zip"})
      touch(dir_ / name, kOld);
    for (const char* name : {"FILES/NEW.ZIP", "FILES/NEW.TXT"}) touch(dir_ / name, kNew);
  }
};

TEST_F(UpdateRequests, OnlyNewerFilesGoOutAndTheRestIsRefusedInBothLanguages) {
  const std::string magic = "MAGIC FILES C:\\LISTS\\allfiles.zip\nMAGIC NODES C:\\LISTS\\NODELIST.ZIP\n";
  const std::string requests =
      "new.zip +1772366399\n"      // newer: sent
      "old.zip !pw +1772366399\n"  // older, with a password before the time
      "*.txt +1772366399\n"        // NEW.TXT sent, OLD.TXT passed over
      "old.* +1772366400\n"        // no file newer
      "nodes +1772366399\n"        // a magic file, older
      "files +1769947199\n"        // a magic file, newer
      "a.zip +12x\n";              // no time: a plain request
  struct Case {
    const char* language;
    const char* reason;
    const char* logged;
  } cases[] = {
      {"", "Datei nicht neuer als angefragt", "(Nicht neuer)"},
      {"LANGUAGE en\n", "File not newer than requested", "(Not newer)  "},
  };
  for (const Case& c : cases) {
    std::remove((dir_ / "KESTAL.LOG").c_str());
    config_ = c.language + config_.substr(config_.find("DRIVE"));
    kstest::CommandResult r = call(requests, magic);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(response(), (std::vector<std::string>{response()[0], abs("lists/allfiles.zip"),
                                                    abs("FILES/A.ZIP"), abs("FILES/NEW.ZIP"),
                                                    abs("FILES/NEW.TXT")}));
    const std::string text = report();
    EXPECT_EQ(answeredTable(text),
              "ALLFILES.ZIP      2500  Magic-Request -> FILES\n"
              "A.ZIP               13   Aus dem Bereich\n"
              "NEW.ZIP              7   Neu\n"
              "NEW.TXT              7   Neuer Text\n")
        << c.language;
    const std::string reason = c.reason;
    EXPECT_EQ(refusalTable(text), "OLD.ZIP       " + reason + "\n" +
                                      "OLD.*         " + reason + "\n" +
                                      "NODES         " + reason + "\n")
        << c.language;
    // Area requests are logged with the name padded as in the report, magic names bare.
    for (const char* name : {"OLD.ZIP       \n", "OLD.*         \n", "NODES\n"})
      EXPECT_NE(log().find(std::string(c.logged) + " " + name), std::string::npos) << name << log();
    EXPECT_NE(r.out.find("\nNotNewer OLD.ZIP"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nNotNewer NODES"), std::string::npos) << r.out;
  }
}

// A magic pattern sends its newer files; in "#" mode its newest file when that is newer.
TEST_F(UpdateRequests, MagicPatternsSendOnlyTheirNewerFiles) {
  writeFile(dir_ / "lists/NEWS.ZIP", "news");
  touch(dir_ / "lists/NEWS.ZIP", kNew);
  const std::string every = "MAGIC ALLE C:\\LISTS\\*.ZIP\n", newest = "MAGIC ALLE #C:\\LISTS\\*.ZIP\n";
  const std::string refused = "ALLE          Datei nicht neuer als angefragt\n";
  struct Case {
    std::string magic, request;
    std::vector<std::string> sent;
    std::string refusals;
  } cases[] = {
      {every, "alle\n", {"lists/NEWS.ZIP", "lists/NODELIST.ZIP", "lists/allfiles.zip"}, ""},
      {every, "alle +1772366399\n", {"lists/NEWS.ZIP"}, ""},
      {every, "alle +1772366400\n", {}, refused},
      {newest, "alle +1772366399\n", {"lists/NEWS.ZIP"}, ""},
      {newest, "alle +1772366400\n", {}, refused},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(call(c.request, c.magic).code, 0) << c.magic << c.request;
    std::vector<std::string> expected{response()[0]};
    for (const std::string& name : c.sent) expected.push_back(abs(name));
    EXPECT_EQ(response(), expected) << c.magic << c.request;
    EXPECT_EQ(refusalTable(report()), c.refusals) << c.magic << c.request;
  }
}

// A file that is not sent is not counted: with a limit of one file the newer file after
// it still goes out.
TEST_F(UpdateRequests, AFileNotNewerIsNotCountedAgainstTheLimits) {
  ASSERT_EQ(call("old.zip +1772366399\nnew.zip\n", "KLIMITFILES * 1\n").code, 0);
  EXPECT_EQ(response().size(), 2u);
  EXPECT_EQ(response().back(), abs("FILES/NEW.ZIP"));
  EXPECT_EQ(refusalTable(report()), "OLD.ZIP       Datei nicht neuer als angefragt\n");
}

class Services : public SpecialRequests {
 protected:
  void SetUp() override {
    SpecialRequests::SetUp();
    if (IsSkipped()) return;
    writeFile(dir_ / "bin/mklist.sh",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\necho \"+/srv/extra.zip\" >> \"$3\"\n");
    chmod((dir_ / "bin/mklist.sh").c_str(), 0755);
    writeFile(dir_ / "bin/readme.txt", "not a program");
  }
  std::string args() { return readFile(dir_ / "args.txt"); }
};

TEST_F(Services, ServiceProgramGetsTheCallAndWritesFirstIntoTheResponseList) {
  srif_ += "Password Pw\n";
  std::string extra = "SERVICE FILELIST C:\\Bin\\mklist.sh\n";
  kstest::CommandResult r = call("filelist\n", extra);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(args(), "2:246/13.5\n1\n" + abs("call.rsp") + "\nHans_Meier\n2:246/1\nPw\n");
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], "+/srv/extra.zip");
  EXPECT_EQ(listed[1].substr(0, 1 + abs("OUT/").size()), "^" + abs("OUT/"));
  std::string text = report();
  EXPECT_EQ(answeredTable(text), "FILELIST                Service-Request\n");
  EXPECT_NE(text.find("FOOT 1 0 0\n"), std::string::npos) << text;
  EXPECT_NE(log().find("+ 02.03.26 10:00:00 - (Sende Service) FILELIST\n"), std::string::npos);
  EXPECT_NE(r.out.find("\nService  FILELIST C:\\BIN\\MKLIST.SH"), std::string::npos) << r.out;

  // No point, no session password: one argument fewer.
  srif_ = "Sysop Hans\nAKA 2:246/13@fidonet\nBaud 33600\nRequestList call.req\nResponseList call.rsp\n";
  ASSERT_EQ(call("FILELIST\n", extra, "3").code, 0);
  EXPECT_EQ(args(), "2:246/13\n3\n" + abs("call.rsp") + "\nHans\n2:246/1\n");
}

// The sample service writes the mark the configured mailer reads for a file made for the
// call: binkd knows only "+", "-" and "=".
TEST_F(Services, TheSampleServiceWritesTheMarkOfTheMailer) {
  mkdir((dir_ / "out").c_str(), 0755);
  ASSERT_EQ(shell("cp '" KESTAL_SOURCE_DIR "/samples/bin/status.sh' bin/status.sh").code, 0);
  struct Case {
    const char* mailer;
    const char* task;
    const char* mark;
  } cases[] = {{"MAILER BINKD\n", "1BINKD", "-"}, {"MAILER BINKLEY\n", "1", "^"}, {"", "1", "^"}};
  for (const Case& c : cases) {
    kstest::CommandResult r = call(
        "STATUS\n", std::string(c.mailer) + "SERVICE STATUS C:\\BIN\\STATUS.SH\n", c.task);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> listed = response();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0].substr(0, 1 + abs("out/status.").size()),
              c.mark + abs("out/status."))
        << c.mailer;
    EXPECT_EQ(refusalTable(report()), "") << c.mailer;
  }
}

// A line the mailer cannot read would leave its file unsent while the report says it
// went out: it is taken out of the list, said, logged and listed among the refusals.
TEST_F(Services, LinesWithAMarkTheMailerDoesNotKnowAreRefused) {
  writeFile(dir_ / "bin/old.sh",
            "#!/bin/sh\nprintf '^/srv/status.txt\\n+/srv/kept.zip\\n' >> \"$3\"\n");
  chmod((dir_ / "bin/old.sh").c_str(), 0755);
  const std::string extra = "SERVICE STATUS C:\\BIN\\OLD.SH\n";
  kstest::CommandResult r = call("STATUS\n", "MAILER BINKD\n" + extra, "1BINKD");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], "+/srv/kept.zip");
  EXPECT_EQ(listed[1].substr(0, 1 + abs("OUT/").size()), "-" + abs("OUT/"));
  EXPECT_NE(r.out.find("\nErr:     Service STATUS: ^/srv/status.txt (Markierung kennt der "
                       "Mailer nicht) !\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(log().find("! 02.03.26 10:00:00 - (Fehlt) ^/srv/status.txt (Markierung kennt der "
                       "Mailer nicht)\n"),
            std::string::npos)
      << log();
  EXPECT_EQ(refusalTable(report()), "STATUS        Service-Datei nicht gesendet\n");

  // Other mailers read the line as it is.
  ASSERT_EQ(call("STATUS\n", extra).code, 0);
  EXPECT_EQ(response()[0], "^/srv/status.txt");
}

TEST_F(Services, OutsideTextReachesTheProgramAsPlainArguments) {
  for (const char* name : {"a;touch pwned", "$(touch pwned)"}) {
    srif_ = std::string("Sysop ") + name + "\nAKA 2:246/13@fidonet\nBaud 33600\n"
            "RequestList call.req\nResponseList call.rsp\nPassword $(touch pw)\n";
    kstest::CommandResult r = call("FILELIST !$(touch pwned)\nFILELIST;touch pwned\n",
                                   "SERVICE FILELIST C:\\BIN\\MKLIST.SH\n");
    ASSERT_EQ(r.code, 0) << r.out;
    std::string underscored = name;
    underscored.replace(underscored.find(' '), 1, "_");
    EXPECT_EQ(args(), "2:246/13\n1\n" + abs("call.rsp") + "\n" + underscored + "\n2:246/1\n$(touch pw)\n");
    EXPECT_EQ(shell("ls").out.find("pw"), std::string::npos) << shell("ls").out;
    EXPECT_EQ(r.out.find("$(touch pw)"), std::string::npos) << "session password on the console";
    EXPECT_EQ(log().find("$(touch pw)"), std::string::npos) << "session password in the log";
  }
}

TEST_F(Services, ServicesThatCannotStartOrWantAPasswordAreNotStarted) {
  std::string extra = "SERVICE ALLES C:\\BIN\\MKLIST.SH ALL\nSERVICE TEXT C:\\BIN\\README.TXT\n"
                      "SERVICE SECRET C:\\BIN\\MKLIST.SH !GEHEIM\n";
  kstest::CommandResult r = call("ALLES\nTEXT\nSECRET\n", extra);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(kstest::fileExists(dir_ / "args.txt"));
  std::string text = report();
  EXPECT_EQ(answeredTable(text),
            "ALLES                   Service-Request nicht aktiv\n"
            "TEXT                    Service-Request nicht aktiv\n");
  EXPECT_EQ(refusalTable(text), "SECRET        falsches Passwort\n");
  EXPECT_NE(text.find("FOOT 0 0 1\n"), std::string::npos) << text;
  EXPECT_NE(r.out.find("\nErr:     File ./bin/MKLIST.SH ALL nicht vorhanden !\n"), std::string::npos) << r.out;
  EXPECT_NE(log().find("(Fehlt) ./bin/readme.txt (kein ausfuehrbares Programm)\n"), std::string::npos);

  ASSERT_EQ(call("SECRET !GEHEIM\n", extra).code, 0);
  EXPECT_TRUE(kstest::fileExists(dir_ / "args.txt"));
}

// Passwords are not to be guessed in one call: after the first wrong password for an
// entry, every further one is refused without being compared, the right one too.
TEST_F(Services, AfterAWrongPasswordTheEntryStaysClosedForTheCall) {
  std::string extra = "MAGIC SECRET C:\\LISTS\\NODELIST.ZIP !GEHEIM\n"
                      "SERVICE SERV C:\\BIN\\MKLIST.SH !GEHEIM\n"
                      "REQUESTMAIL MAIL C:\\LISTS\\NODELIST.ZIP !GEHEIM\n";
  for (std::string name : {"SECRET", "SERV", "MAIL"}) {
    std::string refused = name + std::string(14 - name.size(), ' ') + "falsches Passwort\n";
    ASSERT_EQ(call(name + " !FALSCH\n" + name + " !GEHEIM\n", extra).code, 0);
    std::string text = report();
    EXPECT_EQ(refusalTable(text), refused + refused) << name;
    EXPECT_EQ(answeredTable(text), "") << name;
    EXPECT_EQ(response().size(), 1u) << name;  // the report only
    EXPECT_FALSE(kstest::fileExists(dir_ / "args.txt")) << name;

    ASSERT_EQ(call(name + " !GEHEIM\n" + name + " !FALSCH\n", extra).code, 0);
    text = report();
    EXPECT_EQ(refusalTable(text), refused) << name;
    EXPECT_NE(answeredTable(text), "") << name;
    std::remove((dir_ / "args.txt").c_str());
  }
}

// The same names requested again and again (the password part makes each line a request
// of its own): every file is sent once, every service started and every request mail
// written once, whatever answers them.
TEST_F(Services, RepeatsAreAnsweredOnce) {
  writeFile(dir_ / "txt/info.txt", "Info\n");
  std::string extra = "USERTIC Y\nMAGIC FILES C:\\LISTS\\ALLFILES.ZIP\nMAGIC AREA C:\\FILES\\A.ZIP\n"
                      "MAGIC ALLES C:\\LISTS\\*.ZIP\nSERVICE FILELIST C:\\BIN\\MKLIST.SH\n"
                      "REQUESTMAIL INFO C:\\TXT\\INFO.TXT\n";
  std::string requests = "AREA\nA*.ZIP\n*.ZIP !1\n*.ZIP !2\n";
  for (int i = 1; i <= 5; ++i)
    for (const char* name : {"FILES", "FILELIST", "INFO", "ALLES"})
      requests += std::string(name) + " !" + std::to_string(i) + "\n";
  kstest::CommandResult r = call(requests, extra);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  auto count = [&](const std::function<bool(const std::string&)>& which) {
    return std::count_if(listed.begin(), listed.end(), which);
  };
  auto endsWith = [](const std::string& line, const std::string& end) {
    return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
  };
  for (const std::string& file : {abs("lists/allfiles.zip"), abs("lists/NODELIST.ZIP"), abs("FILES/A.ZIP")})
    EXPECT_EQ(count([&](const std::string& l) { return l == file; }), 1) << file;
  EXPECT_EQ(count([](const std::string& l) { return l == "+/srv/extra.zip"; }), 1);
  EXPECT_EQ(count([&](const std::string& l) { return endsWith(l, ".pkt"); }), 2);  // report, mail
  EXPECT_EQ(count([&](const std::string& l) { return endsWith(l, ".tic"); }), 3);
  std::string text = report();
  EXPECT_NE(text.find("FOOT 4 2 0\n"), std::string::npos) << text;
  for (const char* once : {"(Sende Service) FILELIST\n", "(Sende RequestMail)", "allfiles.zip\n"}) {
    size_t first = log().find(once);
    EXPECT_NE(first, std::string::npos) << once;
    EXPECT_EQ(log().find(once, first + 1), std::string::npos) << once << log();
  }
}

TEST_F(SpecialRequests, RequestMailAnswersWithAPacketOfItsOwn) {
  writeFile(dir_ / "txt/info.txt", "Zeile eins\nZeile zwei \x84\n");
  std::string extra = "REQUESTMAIL INFO C:\\TXT\\INFO.TXT\nREQUESTMAIL WEG C:\\TXT\\WEG.TXT\n"
                      "REQUESTMAIL GEHEIM C:\\TXT\\INFO.TXT !PASS\n";
  kstest::CommandResult r = call("info\nWEG\nGEHEIM\n", extra);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 2u);
  std::string mailPacket = listed[1];
  ASSERT_EQ(mailPacket.substr(0, 1 + abs("OUT/").size()), "^" + abs("OUT/"));
  EXPECT_NE(mailPacket, listed[0]);
  PacketMessage m = packetMessage(readFile(mailPacket.substr(1)));
  EXPECT_EQ(m.to, "Hans Meier");
  EXPECT_EQ(m.from, "Sysop Name");
  EXPECT_EQ(m.subject, "Deine Anforderung...");
  EXPECT_NE(m.text.find("\rZeile eins\r\nZeile zwei \x84\r\n\r\n--- Kestal/2 V1.12l\r\r\n"), std::string::npos)
      << m.text;
  EXPECT_NE(m.text.find("\x01TOPT 5\r"), std::string::npos);

  std::string text = report();
  EXPECT_EQ(answeredTable(text), "Entfaellt            0  Mail-Request -> INFO\n");
  EXPECT_EQ(refusalTable(text),
            "WEG           Mail-Text z.Zt. nicht verfuegbar\n"
            "GEHEIM        falsches Passwort\n");
  EXPECT_NE(text.find("FOOT 0 0 2\n"), std::string::npos) << text;
  EXPECT_NE(log().find("+ 02.03.26 10:00:00 - (Sende RequestMail) ./OUT/"), std::string::npos);
  EXPECT_NE(r.out.find("\nReqMail? WEG"), std::string::npos) << r.out;
}

TEST_F(SpecialRequests, SendEntriesGoToEveryCall) {
  writeFile(dir_ / "txt/one.txt", "1");
  writeFile(dir_ / "txt/two.txt", "2");
  writeFile(dir_ / "txt/news.txt", "Neuigkeiten\n");
  std::string extra = "SENDDATEI C:\\TXT\\ONE.TXT\nSENDDATEI IMMER C:\\TXT\\TWO.TXT\n"
                      "SENDDATEI C:\\TXT\\MISSING.TXT\nSENDMAIL C:\\TXT\\NEWS.TXT\n"
                      "SENDMAIL C:\\TXT\\GONE.TXT\n";
  kstest::CommandResult r = call("NIX.ZIP\n", extra);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> listed = response();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[1], abs("txt/one.txt"));
  EXPECT_EQ(listed[2], abs("txt/two.txt"));
  ASSERT_EQ(listed[3].substr(0, 1 + abs("OUT/").size()), "^" + abs("OUT/"));
  PacketMessage m = packetMessage(readFile(listed[3].substr(1)));
  EXPECT_EQ(m.subject, "Info...");
  EXPECT_NE(m.text.find("\rNeuigkeiten\r\n"), std::string::npos);
  std::string text = report();
  EXPECT_EQ(answeredTable(text), "");
  EXPECT_EQ(refusalTable(text), "NIX.ZIP       nicht gefunden\n");
  for (const char* line : {"+ 02.03.26 10:00:00 - (Sende SendDatei) ./txt/one.txt\n",
                           "! 02.03.26 10:00:00 - (Fehlt) ./txt/MISSING.TXT\n",
                           "+ 02.03.26 10:00:00 - (Sende SendMail)  ./OUT/",
                           "! 02.03.26 10:00:00 - (Fehlt) ./txt/GONE.TXT\n"})
    EXPECT_NE(log().find(line), std::string::npos) << line << log();
  EXPECT_NE(r.out.find("\nErr:     File ./txt/MISSING.TXT nicht vorhanden !\n"), std::string::npos);

  // binkd: kept files with "+", packets with "-".
  ASSERT_EQ(call("NIX.ZIP\n", extra + "MAILER BINKLEY\n", "1BINKD").code, 0);
  listed = response();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[1], "+" + abs("txt/one.txt"));
  EXPECT_EQ(listed[3].substr(0, 1), "-");
}

}  // namespace
}  // namespace ks
