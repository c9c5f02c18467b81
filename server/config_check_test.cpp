#include "server/config_check.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/translation.h"
#include "server/config.h"
#include "tests/run_fixture.h"

namespace ks {
namespace {

PathState file(bool readable = true, bool writable = true, bool executable = false) {
  PathState state;
  state.resolved = state.exists = state.regular = true;
  state.readable = readable;
  state.writable = writable;
  state.executable = executable;
  return state;
}

PathState directory(bool writable = true, bool readable = true) {
  PathState state = file(readable, writable, true);
  state.regular = false;
  state.directory = true;
  return state;
}

// A disk of a few paths; every other path is missing, one on drive Q: cannot be resolved.
class FakeDisk : public PathProbe {
 public:
  PathState probe(const std::string& path) const override {
    auto found = paths.find(path);
    if (found != paths.end()) return found->second;
    PathState missing;
    missing.resolved = path.compare(0, 2, "Q:") != 0;
    return missing;
  }
  std::string shown(const std::string& path) const override { return path; }

  std::map<std::string, PathState> paths = {
      {"/OUT\\", directory()},   {"/RO\\", directory(false)},
      {"/H.TXT", file()},        {"/SECRET.TXT", file(false)},
      {"/ADIR", directory()},    {"/HD.IDX", file()},
      {"/BIN/STATUS", file()},   {"/BIN/RUN", file(true, false, true)},
      {"/FILES.BBS", file()},    {"/UP/", directory()},
      {"/cd", directory()},      {"/LOG/", directory()},
      {"T:\\MAGIC.INC", file()}, {"/ADIR/", directory()}};
};

class ConfigCheckTest : public RunFixture {
 protected:
  // The findings for the configuration text, as "line: text".
  std::vector<std::string> check(const std::string& text) {
    write("kestal.cfg", text);
    fresh();
    run_->cfg.configFileName = "T:\\KESTAL.CFG";
    ConfigCheck checked(disk_, run_->cfg);
    readConfiguration(*run_, checked);
    checked.finish();
    std::vector<std::string> lines;
    for (const Finding& f : checked.findings())
      lines.push_back(std::to_string(f.line) + ": " + f.text);
    return lines;
  }
  FakeDisk disk_;
};

using Lines = std::vector<std::string>;

TEST_F(ConfigCheckTest, NamesWhatIsWrongLineByLine) {
  struct Case {
    std::string text;
    Lines found;
  } cases[] = {
      {"; comment\nPKTPTH /out\n", {"2: Unbekanntes Schl\x81sselwort PKTPTH"}},
      {"KSHEADER\nMINSPEED 24OO\nMINSPEED 2400\n",
       {"1: Schl\x81sselwort KSHEADER ohne Wert", "2: MINSPEED: 24OO ist keine Zahl"}},
      {"ULIMITFILES * -5\nKLIMITFILES x 5\nGOODLIMITFILES 99999999999\nMAXREQLINES -1\n",
       {"1: ULIMITFILES: -5 ist kleiner als 0",
        "2: KLIMITFILES: Taskfeld X ist weder * noch eine Tasknummer",
        "3: GOODLIMITFILES: 99999999999 ist zu gro\xE1", "4: MAXREQLINES: -1 ist kleiner als 0"}},
      {"MAILER BINKDD\nUSERTIC AUS\nUSERCRC Nein\n",
       {"1: MAILER: BINKDD ist unbekannt (BINKLEY, CANTALOUP, T-MAIL, XENIA oder BINKD)",
        "2: USERTIC: AUS ist weder Y noch N"}},
      {"ADDRESS 2:240/1\nADDRESS * 2:240\nADDRESS 1 2:240/1.5@fidonet\n",
       {"1: ADDRESS: Taskfeld fehlt, die Zeile gilt nicht (z.B. ADDRESS * 2:240/1)",
        "2: ADDRESS: 2:240 ist keine Adresse Zone:Netz/Node"}},
      {"NOREQTIME * 23:00 01:00\nNOREQTIME * 03:00\nCRAZYHOUR * 8:00 12:00 1 2 2 1.5\n"
       "CRAZYHOUR * 08:00 12:00 9 2 x 1.5\nCRAZYHOUR 1 23:00 23:59 * 2 2 1.5\n",
       {"1: NOREQTIME: Ende 01:00 vor Beginn 23:00, das Fenster gilt nie",
        "2: NOREQTIME: 1 statt 2 Angaben nach dem Taskfeld",
        "3: CRAZYHOUR: 8:00 ist keine Uhrzeit HH:MM",
        "4: CRAZYHOUR: Tag 9 ist weder * noch 1 bis 7", "4: CRAZYHOUR: Faktor X ist keine Zahl"}},
      {"PKTPATH /out\nPKTPATH /ro\nPKTPATH /none\nPKTPATH /h.txt\n",
       {"2: PKTPATH: Verzeichnis /RO\\ ist nicht beschreibbar",
        "3: PKTPATH: Verzeichnis /NONE\\ fehlt", "4: PKTPATH: Verzeichnis /H.TXT\\ fehlt"}},
      {"KSHEADER /h.txt\nKSFOOTER /secret.txt\nKSNOTFOUND /adir\nTWITTEMPLATE Q:\\T.TXT\n"
       "PASSWORDFILE NEIN\nPASSWORDFILE /pw.txt\n",
       {"2: KSFOOTER: Datei /SECRET.TXT ist nicht lesbar", "3: KSNOTFOUND: /ADIR ist keine Datei",
        "4: TWITTEMPLATE: Laufwerk von Q:\\T.TXT ist keiner DRIVE-Zeile zugeordnet",
        "6: PASSWORDFILE: Datei /PW.TXT fehlt"}},
      {"HDMAININDEX /hd.idx\nHDMAINPATHINDEX /hd.pth\nCDMAINDESCINDEX /cd.dsc\n",
       {"2: HDMAINPATHINDEX: Datei /HD.PTH fehlt (ksutil -H legt sie an)",
        "3: CDMAINDESCINDEX: Datei /CD.DSC fehlt (ksutil -C legt sie an)"}},
      {"SERVICE STATUS /bin/status\nSERVICE RUN /bin/run\nSERVICE GONE /bin/gone\nSERVICE ALONE\n",
       {"1: SERVICE: /BIN/STATUS ist kein ausf\x81hrbares Programm",
        "3: SERVICE: Programm /BIN/GONE fehlt", "4: SERVICE: ALONE ohne Programm"}},
      {"MAGIC FILES /Files.bbs $ Alle\nMAGIC OLD /files.old\nMAGIC NEW #/up/*.zip\n"
       "MAGIC GONE /gone/*.zip\nMAGIC LONE\nMAGICINCLUDE T:\\MAGIC.INC\n",
       {"2: MAGIC: Datei /FILES.OLD fehlt", "4: MAGIC: Verzeichnis /GONE/ fehlt",
        "5: MAGIC: LONE ohne Ziel", "6: MAGIC: Datei /INC.TXT fehlt"}},
      {"REQUESTMAIL RULES /h.txt\nREQUESTMAIL INFO /info.txt\nSENDDATEI /news.txt\n"
       "SENDMAIL X /mail.txt\n",
       {"2: REQUESTMAIL: Datei /INFO.TXT fehlt", "3: SENDDATEI: Datei /NEWS.TXT fehlt",
        "4: SENDMAIL: Datei /MAIL.TXT fehlt"}},
      {"DRIVE D: /cd\nDRIVE E: /nocd\nDRIVE /cd\n",
       {"2: DRIVE: Verzeichnis /nocd fehlt",
        "3: DRIVE: /cd ist keine Zuordnung (z.B. DRIVE D: /media/cdrom)"}},
      {"LOGFILE /log/k.log\nLOGFILE /nolog/k.log\nTEMPDIR T:\\NOTMP\n",
       {"2: LOGFILE: steht schon in Zeile 1, die erste Logdatei bekommt keine End-Zeile",
        "2: LOGFILE: Verzeichnis /NOLOG/ fehlt", "3: TEMPDIR: Verzeichnis T:\\NOTMP\\ fehlt"}},
      {"MAILER\tBINKD\nFIRSTSEND\nMUSIK\nSYSOP Hans\nULIMITFILES * 5\nDELREQUESTLIST *\n"
       "UNIXWILDCARDS\nUSERAREANAME FREQ\nTEXTNOREQ Nicht requestbar\n",
       {}},
  };
  write("magic.inc", "MAGIC INCLUDED /inc.txt\n");
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.found) << c.text;
}

// A language without a catalog is named; the run would speak German.
TEST_F(ConfigCheckTest, NamesAnUnknownLanguage) {
  EXPECT_EQ(check("LANGUAGE en\nLANGUAGE XX\nLANGUAGE de\nLANGUAGE\nLANGUAGE en_us\n"),
            (Lines{"2: LANGUAGE: xx ist unbekannt (kein Sprachkatalog gefunden)",
                   "4: Schl\x81sselwort LANGUAGE ohne Wert"}));
}

class EnglishConfigCheck : public ConfigCheckTest {
 protected:
  void TearDown() override {
    plat::useLanguage("de");
    ConfigCheckTest::TearDown();
  }
};

TEST_F(EnglishConfigCheck, FindingsAndTheirReportInEnglish) {
  ASSERT_TRUE(plat::useLanguage("en"));
  Lines found = check("PKTPTH /out\nMINSPEED 24OO\nLANGUAGE xx\nCRAZYHOUR * 12:00 08:00 9 2 2 x\n");
  EXPECT_EQ(found, (Lines{"1: Unknown keyword PKTPTH", "2: MINSPEED: 24OO is not a number",
                          "3: LANGUAGE: xx is unknown (no language catalog found)",
                          "4: CRAZYHOUR: End 08:00 before start 12:00, the window never applies",
                          "4: CRAZYHOUR: Day 9 is neither * nor 1 to 7",
                          "4: CRAZYHOUR: Factor X is not a number"}));
  fresh();
  EXPECT_EQ(reportFindings({{2, "MINSPEED: 24OO is not a number"}}, run_->console),
            kExitConfigFaults);
  EXPECT_EQ(console(),
            "\n\nLine 2: MINSPEED: 24OO is not a number\n\n1 error(s) found in kestal.cfg !\n");
  fresh();
  reportFindings({}, run_->console);
  EXPECT_EQ(console(), "\n\nAll seems ok...\n");
}

TEST_F(ConfigCheckTest, ReportsWithLineNumbersAndEndsWithTheCount) {
  struct Case {
    std::vector<Finding> findings;
    const char* out;
    int code;
  } cases[] = {
      {{}, "\n\nScheinbar alles ok...\n", 0},
      {{{2, "Unbekanntes Schl\x81sselwort PKTPTH"}, {9, "MAGIC: Datei /X\x1B[2J fehlt"}},
       "\n\nZeile 2: Unbekanntes Schl\x81sselwort PKTPTH\nZeile 9: MAGIC: Datei /X [2J fehlt"
       "\n\n2 Fehler in der kestal.cfg gefunden !\n",
       kExitConfigFaults},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(reportFindings(c.findings, run_->console), c.code);
    EXPECT_EQ(console(), c.out);
  }
  EXPECT_NE(kExitConfigFaults, 0);
  for (int used : {5, 15, 255}) EXPECT_NE(kExitConfigFaults, used);
}

}  // namespace
}  // namespace ks
