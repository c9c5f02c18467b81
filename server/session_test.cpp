#include "server/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "server/program.h"
#include "tests/run_fixture.h"

namespace ks {
namespace {

// The SRIF as binkd writes it.
const char* const kBinkdSrif =
    "Sysop sysop\n"
    "AKA 2:5020/1.3@fidonet\n"
    "AKA 2:241/7@fidonet\n"
    "Baud 115200\n"
    "Time -1\n"
    "RequestList /var/spool/binkd/inbound/00f004d2.req\n"
    "ResponseList /var/spool/binkd/inbound/00f004d2.rsp\n"
    "RemoteStatus PROTECTED\n"
    "SystemStatus LISTED\n"
    "CallerID 192.0.2.1\n"
    "SessionType OTHER\n";

class SessionTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    write("twit.txt", "Hallo @YOURNAME, @LIFILES@U_TIC.\n");
    mkdir((dir_ / "out").c_str(), 0755);
  }
  void configure() {
    ServerConfig& c = run_->cfg;
    c.srifPath = "T:\\CALL.SRF";
    c.pktPath = "T:\\OUT\\";
    c.twitTemplate = c.slowTemplate = c.noReqTemplate = "T:\\TWIT.TXT";
    c.passwordFile = "NEIN";
    c.addresses = {"2:240/5853"};
    c.sysop = "Sysop";
  }
  // Reads the SRIF text with the configuration that edit sets; returns the exit code
  // (-1 when the caller was admitted).
  int session(const std::string& srif, const std::function<void(ServerConfig&)>& edit = {}) {
    fresh();
    configure();
    if (edit) edit(run_->cfg);
    write("call.srf", srif);
    return exitCodeOf([this] { startCall(*run_); });
  }
  const SessionInfo& info() { return run_->session; }
};

TEST_F(SessionTest, ReadsTheSrifOfBinkd) {
  ASSERT_EQ(session(kBinkdSrif, [](ServerConfig& c) { c.limitsP = {20, 40, 3000}; }), -1);
  EXPECT_EQ(info().callerName, "sysop");
  EXPECT_EQ(info().callerAddress, "2:5020/1.3");  // first AKA, domain cut off
  EXPECT_EQ(info().baud, 115200);
  EXPECT_EQ(info().requestList, "/var/spool/binkd/inbound/00f004d2.req");
  EXPECT_EQ(info().responseList, "/var/spool/binkd/inbound/00f004d2.rsp");
  EXPECT_EQ(info().remoteStatus, "PROTECTED");
  EXPECT_EQ(info().callerClass, 3);
  EXPECT_EQ(info().fileLimit, 20);
  EXPECT_EQ(info().kilobyteLimit, 3000);
  EXPECT_EQ(run_->macros.values[kYourAka], "2:5020/1.3");
  EXPECT_EQ(run_->macros.values[kLiFiles], "      20");
  EXPECT_EQ(run_->macros.values[kRemStat], "PROTECTED");
}

TEST_F(SessionTest, ClassAndLimitsFollowTheStatuses) {
  struct Case {
    const char* remote;
    const char* system;
    bool good;
    int callerClass, files;
  } cases[] = {
      {"UNPROTECTED", "UNLISTED", false, 1, 1}, {"Unprotected", "unknown", false, 1, 1},
      {"UNPROTECTED", "LISTED", false, 2, 2},   {"UNPROTECTED", "KNOWN", false, 2, 2},
      {"UNPROTECTED", "OTHER", false, 1, 10},   {"protected", "x", false, 3, 3},
      {"", "", false, 1, 10},                   {"PROTECTED", "LISTED", true, 3, 99},
  };
  for (const Case& c : cases) {
    std::string srif = std::string("AKA 1:2/3\nRemoteStatus ") + c.remote + "\nSystemStatus " +
                       c.system + "\n" + (c.good ? "SYSOP Good Friend\n" : "");
    ASSERT_EQ(session(srif,
                      [](ServerConfig& cfg) {
                        cfg.limitsU.files = 1;
                        cfg.limitsK.files = 2;
                        cfg.limitsP.files = 3;
                        cfg.limitsGood.files = 99;
                        cfg.goodName = {"GOOD FRIEND"};
                      }),
              -1);
    EXPECT_EQ(info().callerClass, c.callerClass) << c.remote << "/" << c.system;
    EXPECT_EQ(info().fileLimit, c.files) << c.remote << "/" << c.system;
  }
}

TEST_F(SessionTest, TwitsGoodCallersAndSlowCallers) {
  struct Case {
    const char* what;
    std::string srif;
    std::function<void(ServerConfig&)> edit;
    int exitCode;
  } cases[] = {
      {"twit name and good aka: admitted without speed test",
       "SYSOP Bad Guy\nAKA 2:240/5\nBAUD 300\n",
       [](ServerConfig& c) {
         c.twitName = {"BAD GUY"};
         c.goodAka = {"2:240/*"};
         c.minSpeed = 9600;
       },
       -1},
      {"good name below MINSPEED: refused", "SYSOP Good\nBAUD 2400\n",
       [](ServerConfig& c) {
         c.goodName = {"GOOD"};
         c.minSpeed = 9600;
       },
       5},
      {"only the first AKA counts", "AKA 2:240/5@fidonet\nAKA 2:241/7\n",
       [](ServerConfig& c) { c.twitAka = {"2:241/*"}; }, -1},
      {"exact pattern misses the point", "AKA 2:240/5.1\n",
       [](ServerConfig& c) { c.twitAka = {"2:240/5"}; }, -1},
      {"star pattern takes the point", "AKA 2:240/5.1\n",
       [](ServerConfig& c) { c.twitAka = {"2:240/5*"}; }, 5},
      {"zone pattern", "AKA 2:240/5.1\n", [](ServerConfig& c) { c.twitAka = {"2:*/*.*"}; }, 5},
      {"mailer prefix", "MAILER BinkleyTerm 2.60\n",
       [](ServerConfig& c) { c.twitMailer = {"BINKLEY"}; }, 5},
      {"no BAUD line: no speed test", "SYSOP x\n", [](ServerConfig& c) { c.minSpeed = 9600; }, -1},
      {"a later BAUD line cannot clear slowness", "BAUD 300\nBAUD 33600\n",
       [](ServerConfig& c) { c.minSpeed = 9600; }, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(session(c.srif, c.edit), c.exitCode) << c.what;
}

// A sysop name is only a claim until a session password proved it: a GOODNAME counts only
// in a protected session, whatever the order of the SRIF lines.
TEST_F(SessionTest, GoodNameCountsOnlyInAProtectedSession) {
  struct Case {
    std::string srif;
    bool noRequestTime;
    int exitCode, files;
  } cases[] = {
      {"SYSOP Good Friend\nRemoteStatus UNPROTECTED\nSystemStatus LISTED\n", false, -1, 2},
      {"SYSOP Good Friend\nRemoteStatus UNPROTECTED\nSystemStatus LISTED\n", true, 5, 0},
      {"SYSOP Good Friend\n", false, -1, 10},
      {"SYSOP Good Friend\nRemoteStatus PROTECTED\n", true, -1, 99},
      {"RemoteStatus Protected\nSYSOP good friend\n", false, -1, 99},
  };
  for (const Case& c : cases) {
    int code = session(c.srif, [&c](ServerConfig& cfg) {
      cfg.limitsK.files = 2;
      cfg.limitsP.files = 3;
      cfg.limitsGood.files = 99;
      cfg.goodName = {"GOOD FRIEND"};
      if (c.noRequestTime) cfg.noReqTime = {"00:00 23:59"};
    });
    EXPECT_EQ(code, c.exitCode) << c.srif;
    if (code == -1) {
      EXPECT_EQ(info().fileLimit, c.files) << c.srif;
    }
  }
}

TEST_F(SessionTest, RefusalWritesOneResponseLineTheNoticeAndTheLog) {
  for (int kind : {9, 1}) {
    write("call.rsp", "");
    ASSERT_EQ(session("SYSOP Bad Guy\nAKA 2:999/1\nResponseList T:\\call.rsp\nMAILER Xenia\n",
                      [kind](ServerConfig& c) {
                        c.twitName = {"BAD GUY"};
                        c.mailerKind = kind;
                      }),
              5);
    std::string response = read("call.rsp");
    std::string packet = dir_ / ("out/" + run_->packetName + ".pkt");
    EXPECT_EQ(response, (kind == 9 ? "-" : "^") + packet + "\n");
    std::string bytes = kstest::readFile(packet);
    EXPECT_NE(bytes.find("Hallo Bad Guy, .\r\n"), std::string::npos);  // limits and @U_ empty
  }
}

TEST_F(SessionTest, PacketPasswordOnlyForAProtectedSession) {
  write("pw.txt", "PASSWORD 2:999/1 geheim\n");
  struct Case {
    const char* status;
    std::string field;
  } cases[] = {{"protected", std::string("GEHEIM\0 ", 8)},
               {"UNPROTECTED", std::string(8, '\0')},
               {nullptr, std::string(8, '\0')}};
  for (const Case& c : cases) {
    std::string srif = "SYSOP Bad Guy\nAKA 2:999/1\n";
    if (c.status) srif += std::string("RemoteStatus ") + c.status + "\n";
    ASSERT_EQ(session(srif,
                      [](ServerConfig& c) {
                        c.twitName = {"BAD GUY"};
                        c.passwordFile = "T:\\PW.TXT";
                      }),
              5);
    std::string packet = read("out/" + run_->packetName + ".pkt");
    EXPECT_EQ(packet.substr(26, 8), c.field) << (c.status ? c.status : "no status");
  }
}

TEST_F(SessionTest, RefusalLogLinesInOrder) {
  ASSERT_EQ(session("SYSOP Bad Guy\nAKA 2:999/1\nMAILER Xenia 1.0\n",
                    [this](ServerConfig& c) {
                      c.twitName = {"BAD GUY"};
                      run_->log.open("T:\\K.LOG");
                    }),
            5);
  std::string log = read("K.LOG");
  std::vector<std::string> texts;
  for (size_t at = 0; (at = log.find(" - ", at)) != std::string::npos; at += 3)
    texts.push_back(log.substr(at + 3, log.find('\n', at) - at - 3));
  EXPECT_EQ(texts, (std::vector<std::string>{"Request von Bad Guy 2:999/1", "Mailer: Xenia 1.0",
                                             "OurAka 2:240/5853 Baud 0", "Twituser",
                                             "Kestal V1.12l Gamma End"}));
  EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
}

// The notice the mailer is told of only in part must not end the call as refused.
TEST_F(SessionTest, RefusalWhoseResponseLineIsNotWrittenEndsAsFailed) {
  ASSERT_EQ(session("SYSOP Bad Guy\nRESPONSELIST /dev/full\n",
                    [this](ServerConfig& c) {
                      c.twitName = {"BAD GUY"};
                      run_->log.open("T:\\K.LOG");
                    }),
            15);
  EXPECT_NE(console().find("\n(Can't open Responselist) /dev/full\n"), std::string::npos);
  EXPECT_NE(read("K.LOG").find("(Can't open Responselist) /dev/full\n"), std::string::npos)
      << read("K.LOG");
}

TEST_F(SessionTest, BadSrifInputIsReadWithinCapacities) {
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 53 + 7) % 256);
  std::string srif = "SYSOP " + std::string(300, 'n') + "\nPASSWORD " + std::string(50, 'p') +
                     "\nMAILER " + std::string(400, 'm') + "\n" + garbage + "\nAKA\nBAUD\n";
  ASSERT_EQ(session(srif), -1);
  EXPECT_EQ(info().callerName, std::string(93, 'n'));  // the 99-byte piece less "SYSOP "
  EXPECT_EQ(info().password, std::string(11, 'p'));
  EXPECT_LE(info().callerMailer.size(), 99u);
  EXPECT_EQ(info().callerAddress, "");
  EXPECT_EQ(info().callerClass, 1);
}

TEST_F(SessionTest, ControlBytesOfTheCallersTextsBecomeBlanks) {
  // The sysop name reaches the packet's header, the report, TIC files and the log.
  ASSERT_EQ(session("SYSOP Hans\r\x01" "FLAGS DIR\r--- Origin\033]0;PWNED\x07 M\x81ller\r\n"
                    "AKA 2:240/5\x01\n"
                    "MAILER Evil\033[2J\n"),
            -1);
  EXPECT_EQ(info().callerName, "Hans  FLAGS DIR --- Origin ]0;PWNED  M\x81ller");
  EXPECT_EQ(info().callerAddress, "2:240/5");
  EXPECT_EQ(info().callerMailer, "Evil [2J");
}

TEST_F(SessionTest, ALongLineNeverBecomesFurtherSrifLines) {
  // A caller's own sysop name, padded so that binkd's line holds two more 99-byte pieces.
  auto piece = [](std::string text) {
    text.resize(99, ' ');
    return text;
  };
  std::string srif = piece("Sysop " + std::string(93, 'x')) + piece("AKA 2:240/1234") +
                     piece("Baud 300") + "\n" + kBinkdSrif;
  ASSERT_EQ(session(srif, [](ServerConfig& c) { c.minSpeed = 9600; }), -1);
  EXPECT_EQ(info().callerName, "sysop");
  EXPECT_EQ(info().callerAddress, "2:5020/1.3");
  EXPECT_EQ(info().baud, 115200);
  EXPECT_EQ(session(srif, [](ServerConfig& c) { c.twitAka = {"2:5020/*"}; }), 5);
}

TEST_F(SessionTest, FailuresEndTheRun) {
  fresh();
  configure();
  run_->cfg.srifPath = "T:\\MISSING.SRF";
  EXPECT_EQ(exitCodeOf([this] { startCall(*run_); }), 15);
  EXPECT_EQ(console(), "\nErr: 7. Ich kann die Datei " + dir_.path() +
                           "/MISSING.SRF nicht oeffnen !?!\nAnzahl der geschlossenen Files = 0\n");

  EXPECT_EQ(session("SYSOP Bad\n",
                    [](ServerConfig& c) {
                      c.twitName = {"BAD"};
                      c.twitTemplate = "T:\\NONE.TXT";
                    }),
            15);
  EXPECT_NE(console().find("\nErr: 6. Ich kann die Datei " + dir_.path() + "/NONE.TXT nicht"),
            std::string::npos);

  EXPECT_EQ(session("SYSOP Bad\n",
                    [](ServerConfig& c) {
                      c.twitName = {"BAD"};
                      c.pktPath = "/nonexistent/dir\\";
                    }),
            15);
  EXPECT_NE(console().find("\nErr: 5. Ich kann die Datei /nonexistent/dir/"), std::string::npos);
}

TEST(AkaMatches, PrefixBeforeTheStarOrTheWholeAddress) {
  EXPECT_TRUE(akaMatches("2:*", "2:240/5"));
  EXPECT_TRUE(akaMatches("2:240/*", "2:240/5.1"));
  EXPECT_TRUE(akaMatches("2:240/5.*", "2:240/5.3"));
  EXPECT_FALSE(akaMatches("2:240/5.*", "2:240/5"));
  EXPECT_FALSE(akaMatches("2:240/5", "2:240/55"));
  EXPECT_TRUE(akaMatches("*", ""));
}

}  // namespace
}  // namespace ks
