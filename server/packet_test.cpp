#include "server/packet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/run_fixture.h"

namespace ks {
namespace {

class PacketTest : public RunFixture {
 protected:
  // Prepares the report for the caller against the own addresses, then fixes the date.
  void prepare(const std::string& caller, std::vector<std::string> own,
               const std::string& password = "") {
    fresh();
    run_->cfg.addresses = std::move(own);
    run_->cfg.passwordFile = "NEIN";
    run_->cfg.sysop = "Sysop Name";
    run_->cfg.pktPath = "T:\\";
    run_->session.callerAddress = caller;
    run_->session.callerName = "Hans Wurst";
    run_->session.password = password;
    run_->session.remoteStatus = "PROTECTED";
    prepareReport(*run_);
    NetmailHeader& h = run_->netmail;
    h.year = 1999, h.month = 3, h.day = 5, h.hour = 7, h.minute = 4, h.second = 9;
  }
  std::string head(const std::string& subject = kReportSubject) {
    EXPECT_TRUE(writePacketHead(run_->files, run_->netmail, "T:\\P.PKT", "01234567", subject));
    return read("P.PKT");
  }
};

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

TEST_F(PacketTest, RefusalNoticeByteForByte) {
  prepare("2:246/13.5", {"2:246/1"}, "abc");
  ASSERT_TRUE(writePacketHead(run_->files, run_->netmail, "T:\\P.PKT", "01234567", kReportSubject));
  PacketText text(run_->files, "T:\\P.PKT");
  text.write("Hallo\n");
  text.finish(TearLine::Refusal);

  std::string expected =
      bytes({0x01, 0, 0x0D, 0, 0xCF, 0x07, 2, 0, 5, 0, 7, 0, 4, 0, 9, 0, 0, 0, 2, 0, 0xF6, 0,
             0xF6, 0, 0x1A, 2, 'a', 'b', 'c', 0, ' ', ' ', ' ', ' ', 2, 0, 2, 0, 0, 0, 0, 1, 0,
             0x5D, 1, 0, 2, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0, 0}) +
      bytes({2, 0, 1, 0, 0x0D, 0, 0xF6, 0, 0xF6, 0, 0x81, 0, 0, 0}) +
      std::string("05 Mar 99  07:04:09\0", 20) + std::string("Hans Wurst\0Sysop Name\0", 22) +
      std::string("Dein Filerequest\0", 17) +
      "\x01INTL 2:246/13 2:246/1\r\x01TOPT 5\r\x01MSGID: 2:246/1 01234567\r"
      "\x01" "CHRS: CP850 2\r\x01PID: Kestal/2 1.12l (C) Kestal-Team\r"
      "Hallo\r\n\r\n--- Kestal/2 (C) Kestal-Team\r\r\n" +
      std::string(3, '\0');
  EXPECT_EQ(read("P.PKT"), expected);
  EXPECT_EQ(run_->session.callerAddress, "2:246/13");  // the point part is gone for later readers
}

TEST_F(PacketTest, ZeroBytesNeverEndTheMessageTextEarly) {
  prepare("2:246/13", {"2:246/1"});
  std::string p = head();
  PacketText text(run_->files, "T:\\P.PKT");
  text.write(std::string("AB\0\x02\0CD\n", 8));
  ASSERT_TRUE(text.finish(TearLine::Report));
  std::string all = read("P.PKT");
  ASSERT_EQ(all.substr(0, p.size()), p);
  EXPECT_EQ(all.substr(p.size()), std::string("AB \x02 CD\r\n\r\n--- Kestal/2 V1.12l\r\r\n\0\0\0", 36));
}

TEST_F(PacketTest, OurAddressFacesTheCallersZone) {
  prepare("21:100/7", {"2:246/13", "21:100/2.1"});
  std::string p = head();
  EXPECT_EQ(run_->netmail.ourAddress, "21:100/2");
  EXPECT_EQ(p.substr(46, 8), bytes({21, 0, 21, 0, 1, 0, 0, 0}));
  EXPECT_NE(p.find("\x01" "FMPT 1\r"), std::string::npos);
  EXPECT_EQ(p.find("TOPT"), std::string::npos);
  EXPECT_NE(p.find("\x01INTL 21:100/7 21:100/2\r"), std::string::npos);

  prepare("2:246/13.0", {"1:1/1"});
  p = head();
  EXPECT_EQ(run_->netmail.ourAddress, "1:1/1");
  EXPECT_EQ(p.find("TOPT"), std::string::npos);
  EXPECT_NE(p.find("\x01INTL 2:246/13 1:1/1\r"), std::string::npos);
}

TEST_F(PacketTest, PasswordFieldAndOverlongTexts) {
  struct Case {
    const char* password;
    std::string field;
  } cases[] = {{"", std::string(8, '\0')},
               {"abc", std::string("abc\0    ", 8)},
               {"ABCDEFGH", "ABCDEFGH"},
               {"ABCDEFGHIJ", "ABCDEFGH"}};
  for (const Case& c : cases) {
    prepare("2:246/13", {"2:246/1"}, c.password);
    EXPECT_EQ(head().substr(26, 8), c.field) << c.password;
  }
  run_->netmail.toName = std::string(50, 'T');
  std::string p = head(std::string(100, 'S'));
  EXPECT_NE(p.find(std::string(35, 'T') + '\0'), std::string::npos);
  EXPECT_EQ(p.find(std::string(36, 'T')), std::string::npos);
  EXPECT_NE(p.find(std::string(71, 'S') + '\0'), std::string::npos);
  EXPECT_EQ(p.find(std::string(72, 'S')), std::string::npos);
}

TEST_F(PacketTest, AddressesWithoutColonOrSlashReadAsZeros) {
  prepare("garbage", {"240/5"});
  std::string p = head();
  NetmailHeader& h = run_->netmail;
  EXPECT_EQ(h.callerZone + h.callerNet + h.callerNode, 0);
  EXPECT_EQ(h.ourZone, 0);
  EXPECT_EQ(h.ourNet, 240);
  EXPECT_EQ(h.ourNode, 5);
  EXPECT_NE(p.find("\x01INTL garbage 240/5\r\x01MSGID: 240/5 01234567\r"), std::string::npos);
}

TEST_F(PacketTest, ServiceNetmailsGetPacketsOfTheirOwn) {
  prepare("2:246/13", {"2:246/1"});
  write("info.txt", "Zeile 1\r\nZeile 2");
  std::string first, second;
  ASSERT_TRUE(writeServiceNetmail(run_->netmailOutput(), "Info...", "T:\\INFO.TXT", first));
  ASSERT_TRUE(writeServiceNetmail(run_->netmailOutput(), "Info...", "T:\\INFO.TXT", second));
  ASSERT_NE(first, second);
  for (const std::string& path : {first, second}) {
    std::string name = path.substr(path.size() - 12, 8);
    std::string p = kstest::readFile(*run_->files.native(path));
    EXPECT_NE(p.find("\x01MSGID: 2:246/1 " + name + "\r"), std::string::npos);
    EXPECT_NE(p.find(std::string("Info...\0", 8)), std::string::npos);
    std::string end = "Zeile 1\r\nZeile 2\r\n--- Kestal/2 V1.12l\r\r\n" + std::string(3, '\0');
    EXPECT_EQ(p.substr(p.size() - end.size()), end);
  }
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

TEST_F(RunFixture, PacketNamesTakenByOtherRunsAreNeverHandedOut) {
  run_->cfg.pktPath = "T:\\";
  // Another run of the same task has taken every name the generator gives this second.
  NameGenerator other(1);
  std::vector<std::string> taken;
  for (int i = 0; i < 120; ++i) {
    taken.push_back(other.uniqueName());
    write(taken.back() + ".pkt", "another caller's packet");
  }
  std::string serial;
  std::string path = reservePacketFile(run_->files, run_->names, run_->cfg.pktPath, serial);
  ASSERT_EQ(serial.size(), 8u);
  EXPECT_EQ(std::find(taken.begin(), taken.end(), serial), taken.end());
  EXPECT_EQ(read(serial + ".pkt"), "");
  for (const std::string& name : taken) EXPECT_EQ(read(name + ".pkt"), "another caller's packet");
}

}  // namespace
}  // namespace ks
