#include "server/activity_log.h"

#include <gtest/gtest.h>

#include "platform/translation.h"
#include "tests/run_fixture.h"
#include "tests/temp_dir.h"

namespace ks {
namespace {

TEST(ActivityLog, LineFormatsOfTheClasses) {
  plat::FileTable files;
  std::tm now{};
  ActivityLog log(files, now);
  log.sentSize = 512;
  log.ourAka = "2:240/5853";
  log.baud = 33600;
  struct Case {
    int cls;
    const char* text;
    const char* line;
  } cases[] = {
      {5, "Kestal V1.12l Gamma Begin", "+ 07.03.99 14:25:01 - Kestal V1.12l Gamma Begin\n"},
      {1, "X", "+ 07.03.99 14:25:01 - X\n\n"},
      {3, "/files/a.zip", "+ 07.03.99 14:25:01 - (Sende       512) /files/a.zip\n"},
      {7, "M", "+ 07.03.99 14:25:01 - (Sende Magic       512) M\n"},
      {4, "Hans Wurst 2:240/1", ": 07.03.99 14:25:01 - Request von Hans Wurst 2:240/1\n"},
      {8, " 8", "! 07.03.99 14:25:01 - Datei-Fehler-Nr:  8\n"},
      {15, "ignored", ": 07.03.99 14:25:01 - OurAka 2:240/5853 Baud 33600\n"},
      {21, "ignored", "+ 07.03.99 14:25:01 - Kestal V1.12l Gamma End\n\n"},
      {24, "S", "+ 07.03.99 14:25:01 - (Sende SendMail)  S\n"},
      {26, "B", "! 07.03.99 14:25:01 - (Can't open BBS-File    )  B\n"},
      {30, "cmd x\n", ": 07.03.99 14:25:01 - (Aufruf) cmd x\n"},
      {30, "cmd\rx\n", ": 07.03.99 14:25:01 - (Aufruf) cmd x\n"},
      // Texts from outside stay one line without escape sequences; umlauts stay.
      {18, "NO\033[2JPE\r\x01\x7F\x84", "+ 07.03.99 14:25:01 - (Frec) NO [2JPE   \x84\n"},
      {4, "Hans\rX\nY", ": 07.03.99 14:25:01 - Request von Hans X Y\n"},
      {6, "FOO.ZIP", "? 07.03.99 14:25:01 - (Not found) FOO.ZIP\n"},
      {11, "A", "- 07.03.99 14:25:01 - (Max Minit) A\n"},
      {33, "R", "- 07.03.99 14:25:01 - (Max Zeilen) R\n"},
      {20, "none", ""},
      {32, "none", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(log.formatLine(c.text, static_cast<LogClass>(c.cls), "07.03.99", "14:25:01"), c.line)
        << c.cls;
}

// An English log keeps the layout: each class's text starts where the German one does.
class EnglishLog : public ::testing::Test {
 protected:
  void TearDown() override { plat::useLanguage("de"); }
  std::string line(LogClass messageClass, const std::string& text = "TEXT") {
    return log_.formatLine(text, messageClass, "07.03.99", "14:25:01");
  }
  plat::FileTable files_;
  std::tm now_{};
  ActivityLog log_{files_, now_};
};

TEST_F(EnglishLog, EveryTagFitsTheColumnOfTheGermanOne) {
  log_.sentSize = 512;
  for (int cls = 1; cls <= 40; ++cls) {
    plat::useLanguage("de");
    std::string german = line(static_cast<LogClass>(cls));
    ASSERT_TRUE(plat::useLanguage("en"));
    std::string english = line(static_cast<LogClass>(cls));
    EXPECT_EQ(english.size(), german.size()) << cls << "\n" << german << english;
    EXPECT_EQ(english.find("TEXT"), german.find("TEXT")) << cls << "\n" << german << english;
  }
}

TEST_F(EnglishLog, LinesAsAnEnglishSysopReadsThem) {
  ASSERT_TRUE(plat::useLanguage("en"));
  log_.sentSize = 512;
  struct Case {
    LogClass cls;
    const char* text;
    const char* line;
  } cases[] = {
      {LogClass::Sent, "/files/a.zip", "+ 07.03.99 14:25:01 - (Sent       512)  /files/a.zip\n"},
      {LogClass::SentMagic, "M", "+ 07.03.99 14:25:01 - (Sent Magic       512)  M\n"},
      {LogClass::Caller, "Hans 2:240/1", ": 07.03.99 14:25:01 - Requests by Hans 2:240/1\n"},
      {LogClass::Missing, "/files/b.zip", "! 07.03.99 14:25:01 - (Gone)  /files/b.zip\n"},
      {LogClass::FileError, " 8", "! 07.03.99 14:25:01 - File error code:  8\n"},
      {LogClass::Command, "cmd x\n", ": 07.03.99 14:25:01 - (Exec)   cmd x\n"},
      {LogClass::MaxLines, "R", "- 07.03.99 14:25:01 - (Max Lines)  R\n"},
      {LogClass::CommandsRefused, "R", "- 07.03.99 14:25:01 - (Commands) R\n"},
      {LogClass::NotFound, "FOO.ZIP", "? 07.03.99 14:25:01 - (Not found) FOO.ZIP\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(line(c.cls, c.text), c.line) << c.text;
}

TEST(ActivityLog, WritesNothingWithoutAnOpenLog) {
  kstest::TempDir dir;
  plat::FileTable files;
  std::tm now{};
  ActivityLog log(files, now);
  log.write("text", LogClass::Event);
  ASSERT_TRUE(log.open(dir / "k.log"));
  log.write("text", LogClass::Event);
  log.close();
  std::string text = kstest::readFile(dir / "k.log");
  ASSERT_EQ(text.size(), 27u);
  EXPECT_EQ(text.substr(0, 2), "+ ");
  EXPECT_EQ(text.substr(19), " - text\n");
}

class LogWriteTest : public RunFixture {};

// A log that cannot be written (here a full disk) is said once per log file on the
// console; the run goes on.
TEST_F(LogWriteTest, AFailedWriteIsSaidOnceAndTheRunGoesOn) {
  ASSERT_TRUE(run_->log.open("/dev/full"));
  ASSERT_TRUE(run_->log.openRequestFiles("/dev/full"));
  for (int i = 0; i < 3; ++i) {
    run_->log.write("text", LogClass::Event);
    run_->log.writeRequestFile("/files/a.zip");
  }
  const std::string said = "\nErr: Ich kann die Datei /dev/full nicht schreiben !?!\n";
  EXPECT_EQ(console(), said + said);
  // A log that takes its lines says nothing.
  fresh();
  ASSERT_TRUE(run_->log.open("T:\\K.LOG"));
  run_->log.write("text", LogClass::Event);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(read("K.LOG"), "+ 02.03.26 10:00:00 - text\n");
}

}  // namespace
}  // namespace ks
