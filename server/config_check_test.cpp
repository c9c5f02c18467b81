#include "server/config_check.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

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
      {"T:\\MAGIC.INC", file()}, {"/ADIR/", directory()},
      {"/bin/notify", file(true, false, true)}, {"/bin/plain", file()},
      {".", directory()}};
  std::vector<std::string> programDirectories() const override { return {"/bin"}; }
  LongNameState longNameState(const std::string& mainIndex,
                              const std::string& longIndex) const override {
    auto found = longNames.find(mainIndex + " " + longIndex);
    return found == longNames.end() ? LongNameState::Fits : found->second;
  }
  // States of long-name indexes by main index and configured long-name index; others fit.
  std::map<std::string, LongNameState> longNames;
};

// Lines that every case below needs and does not test: a configuration without them
// cannot answer a call.
const char* const kRequiredLines =
    "KSHEADER /h.txt\nKSFOOTER /h.txt\nHDMAININDEX /hd.idx\nHDMAINPATHINDEX /hd.idx\n"
    "HDMAINDESCINDEX /hd.idx\n";

class ConfigCheckTest : public RunFixture {
 protected:
  // The findings for the configuration text, as "line: text" ("line warning: text"); the
  // required lines are added after the text unless told otherwise.
  std::vector<std::string> check(const std::string& text, bool complete = true) {
    write("kestal.cfg", complete ? text + kRequiredLines : text);
    fresh();
    run_->cfg.configFileName = "T:\\KESTAL.CFG";
    std::optional<std::vector<Finding>> found =
        testConfiguration(*run_, parsedConfiguration(), disk_);
    std::vector<std::string> lines;
    for (const Finding& f : *found)
      lines.push_back(std::to_string(f.line) + (f.warning ? " warning: " : ": ") + f.text);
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
       {"2: PKTPATH: Verzeichnis /ro\\ ist nicht beschreibbar",
        "3: PKTPATH: Verzeichnis /none\\ fehlt", "4: PKTPATH: Verzeichnis /h.txt\\ fehlt"}},
      {"KSHEADER /h.txt\nKSFOOTER /secret.txt\nKSNOTFOUND /adir\nTWITTEMPLATE Q:\\T.TXT\n"
       "PASSWORDFILE NEIN\nPASSWORDFILE /pw.txt\n",
       {"2: KSFOOTER: Datei /secret.txt ist nicht lesbar", "3: KSNOTFOUND: /adir ist keine Datei",
        "4: TWITTEMPLATE: Laufwerk von Q:\\T.TXT ist keiner DRIVE-Zeile zugeordnet",
        "6: PASSWORDFILE: Datei /pw.txt fehlt"}},
      {"HDMAININDEX /hd.idx\nHDMAINPATHINDEX /hd.pth\nCDMAINDESCINDEX /cd.dsc\n",
       {"2: HDMAINPATHINDEX: Datei /hd.pth fehlt (ksutil -H legt sie an)",
        "3: CDMAINDESCINDEX: Datei /cd.dsc fehlt (ksutil -C legt sie an)"}},
      {"SERVICE STATUS /bin/status\nSERVICE RUN /bin/run\nSERVICE GONE /bin/gone\nSERVICE ALONE\n",
       {"1: SERVICE: /bin/status ist kein ausf\x81hrbares Programm",
        "3: SERVICE: Programm /bin/gone fehlt", "4: SERVICE: ALONE ohne Programm"}},
      {"MAGIC FILES /Files.bbs $ Alle\nMAGIC OLD /files.old\nMAGIC NEW #/up/*.zip\n"
       "MAGIC GONE /gone/*.zip\nMAGIC LONE\nMAGICINCLUDE T:\\MAGIC.INC\n",
       {"2: MAGIC: Datei /files.old fehlt", "4: MAGIC: Verzeichnis /gone/ fehlt",
        "5: MAGIC: LONE ohne Ziel", "6: MAGIC: Datei /INC.TXT fehlt"}},
      {"REQUESTMAIL RULES /h.txt\nREQUESTMAIL INFO /info.txt\nSENDDATEI /news.txt\n"
       "SENDMAIL X /mail.txt\n",
       {"2: REQUESTMAIL: Datei /info.txt fehlt", "3: SENDDATEI: Datei /news.txt fehlt",
        "4: SENDMAIL: Datei /mail.txt fehlt"}},
      {"DRIVE D: /cd\nDRIVE E: /nocd\nDRIVE /cd\n",
       {"2: DRIVE: Verzeichnis /nocd fehlt",
        "3: DRIVE: /cd ist keine Zuordnung (z.B. DRIVE D: /media/cdrom)"}},
      {"LOGFILE /log/k.log\nLOGFILE /nolog/k.log\nTEMPDIR T:\\NOTMP\n",
       {"2: LOGFILE: steht schon in Zeile 1, die erste Logdatei bekommt keine End-Zeile",
        "2: LOGFILE: Verzeichnis /nolog/ fehlt", "3: TEMPDIR: Verzeichnis T:\\NOTMP\\ fehlt"}},
      {"MAILER\tBINKD\nFIRSTSEND\nMUSIK\nSYSOP Hans\nULIMITFILES * 5\nDELREQUESTLIST 3\n"
       "MAILER XENIA\n"
       "UNIXWILDCARDS\nUSERAREANAME FREQ\nTEXTNOREQ Nicht requestbar\n",
       {}},
  };
  write("magic.inc", "MAGIC INCLUDED /inc.txt\n");
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.found) << c.text;
}

// A language without a catalog is named, and a value that is no language name; the run
// would speak German.
TEST_F(ConfigCheckTest, NamesAnUnknownLanguage) {
  EXPECT_EQ(check("LANGUAGE en\nLANGUAGE XX\nLANGUAGE de\nLANGUAGE\nLANGUAGE en_us\n"
                  "LANGUAGE ../../tmp\nLANGUAGE de/../en\n"),
            (Lines{"2: LANGUAGE: xx ist unbekannt (kein Sprachkatalog gefunden)",
                   "4: Schl\x81sselwort LANGUAGE ohne Wert",
                   "6: LANGUAGE: ../../tmp ist kein Sprachname (z.B. en oder en_GB)",
                   "7: LANGUAGE: de/../en ist kein Sprachname (z.B. en oder en_GB)"}));
}

// Without these keywords every call ends at once with the error the run names; they are
// named after the last line, where they would be added.
TEST_F(ConfigCheckTest, NamesTheKeywordsACallCannotDoWithout) {
  const Lines all = {
      "Schl\x81sselwort KSHEADER fehlt, ein Anruf endet dann mit Err: 6",
      "Schl\x81sselwort KSFOOTER fehlt, ein Anruf endet dann mit Err: 11",
      "Schl\x81sselwort HDMAININDEX fehlt, ein Anruf endet dann mit Err: 3",
      "Schl\x81sselwort HDMAINPATHINDEX fehlt, ein Anruf endet dann mit Err: 1",
      "Schl\x81sselwort HDMAINDESCINDEX fehlt, ein Anruf endet dann mit Err: 9"};
  Lines atLine1, atLine4;
  for (const std::string& text : all) {
    atLine1.push_back("1: " + text);
    atLine4.push_back("4: " + text);
  }
  EXPECT_EQ(check("", false), atLine1);
  EXPECT_EQ(check("; only a comment\nSYSOP Hans\n\n", false), atLine4);
  EXPECT_EQ(check("KSHEADER /h.txt\nKSFOOTER\nHDMAININDEX /hd.idx\nHDMAINPATHINDEX /hd.idx\n"
                  "HDMAINDESCINDEX /hd.idx\n",
                  false),
            (Lines{"2: Schl\x81sselwort KSFOOTER ohne Wert"}));
}

TEST_F(ConfigCheckTest, NamesWhatTheNotFoundHandlingCannotUse) {
  struct Case {
    std::string text;
    Lines found;
  } cases[] = {
      {"FILEPROBEXTERN /bin/notify /UP/missing.lst\nFILEPROBEXTERN notify\nFILEPROBSEM /up/x.sem\n",
       {}},
      {"FILEPROBEXTERN /bin/gone /UP/missing.lst\n", {"1: FILEPROBEXTERN: Programm /bin/gone fehlt"}},
      {"FILEPROBEXTERN /bin/plain\n",
       {"1: FILEPROBEXTERN: /bin/plain ist kein ausf\x81hrbares Programm"}},
      {"FILEPROBEXTERN plain\nFILEPROBEXTERN gone x.lst\n",
       {"1: FILEPROBEXTERN: Programm plain fehlt", "2: FILEPROBEXTERN: Programm gone fehlt"}},
      {"FILEPROBEXTERN notify /nolist/missing.lst\n",
       {"1: FILEPROBEXTERN: Verzeichnis /nolist/ fehlt"}},
      {"FILEPROBSEM /nosem/x.sem\nFILEPROBSEM /ro\\x.sem\nFILEPROBSEM /adir\n",
       {"1: FILEPROBSEM: Verzeichnis /nosem/ fehlt",
        "2: FILEPROBSEM: Verzeichnis /ro\\ ist nicht beschreibbar",
        "3: FILEPROBSEM: /adir ist keine Datei"}},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.found) << c.text;
}

// binkd's SRIF names no session password: with PASSWORDFILE NEIN the reports of protected
// sessions go out without a packet password. A warning, on the PASSWORDFILE line.
TEST_F(ConfigCheckTest, WarnsOfNoPasswordFileUnderBinkd) {
  const std::string warning =
      " warning: PASSWORDFILE: NEIN mit MAILER BINKD (Zeile 1): binkd nennt kein "
      "Sitzungspasswort, die Berichte an gesch\x81tzte Anrufer gehen ohne Paketpasswort hinaus";
  struct Case {
    std::string text;
    Lines found;
  } cases[] = {
      {"MAILER BINKD\nSYSOP x\nPASSWORDFILE nein\n", {"3" + warning}},
      {"MAILER BINKD\nPASSWORDFILE NEIN\nPASSWORDFILE /h.txt\n", {}},
      {"MAILER BINKD\nPASSWORDFILE NEIN\nMAILER BINKLEY\n", {}},
      {"MAILER XENIA\nPASSWORDFILE NEIN\n", {}},
      {"PASSWORDFILE /h.txt\nMAILER BINKD\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.found) << c.text;
}

// kestal.usr beside the configuration: every call reads and writes it, the first one makes
// it. Named after the last line, as no line names it.
TEST_F(ConfigCheckTest, NamesACallerDatabaseACallCannotUse) {
  const std::string after = std::to_string(7) + ": ";
  const std::string consequence =
      ": Anrufe bekommen die USER-Vorgaben und werden nicht gez\x84hlt";
  struct Case {
    std::optional<PathState> callers, directory;
    Lines found;
  } cases[] = {
      {file(), directory(), {}},
      {std::nullopt, directory(), {}},
      {file(true, false), directory(),
       {after + "Datei kestal.usr ist nicht les- und beschreibbar" + consequence}},
      {file(false, true), directory(),
       {after + "Datei kestal.usr ist nicht les- und beschreibbar" + consequence}},
      {directory(), directory(), {after + "kestal.usr ist keine Datei"}},
      {std::nullopt, directory(false),
       {after + "Datei kestal.usr fehlt und kann nicht angelegt werden" + consequence}},
  };
  for (const Case& c : cases) {
    disk_.paths.erase("kestal.usr");
    if (c.callers) disk_.paths["kestal.usr"] = *c.callers;
    disk_.paths["."] = *c.directory;
    EXPECT_EQ(check("SYSOP x\n"), c.found);
  }
}

// binkd deletes the request list itself: a warning on the DELREQUESTLIST line.
TEST_F(ConfigCheckTest, WarnsOfDeletingTheRequestListUnderBinkd) {
  auto at = [](int line, int mailerLine) {
    return std::to_string(line) + " warning: DELREQUESTLIST: mit MAILER BINKD (Zeile " +
           std::to_string(mailerLine) +
           "): binkd l\x94scht die Requestliste selbst und meldet sonst bei jedem Anruf einen "
           "Fehler, die Zeile streichen";
  };
  struct Case {
    std::string text;
    Lines found;
  } cases[] = {
      {"MAILER BINKD\nSYSOP x\nDELREQUESTLIST *\n", {at(3, 1)}},
      {"DELREQUESTLIST 2\nmailer binkd\n", {at(1, 2)}},
      {"MAILER BINKD\nDELREQUESTLIST *\nMAILER BINKLEY\n", {}},
      {"MAILER BINKLEY\nDELREQUESTLIST *\n", {}},
      {"MAILER BINKD\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.found) << c.text;
}

// A long-name index that a call would not use: a warning on the main index's line, which
// names the file and the ksutil run that renews it.
TEST_F(ConfigCheckTest, WarnsOfALongNameIndexACallDoesNotUse) {
  disk_.paths["/CD.IDX"] = file();
  disk_.paths["/HD.IDX"].size = 44;
  disk_.paths["/NAMES.LNG"] = file();
  const std::string cdLines = "CDMAININDEX /cd.idx\nCDLONGINDEX /names.lng\n";
  struct Case {
    LongNameState hd, cd;
    Lines found;
  } cases[] = {
      {LongNameState::Fits, LongNameState::Fits, {}},
      {LongNameState::Missing, LongNameState::Fits,
       {"5 warning: HDMAININDEX: Langnamen-Index /hd.idx.lng fehlt, der Index ist von einer "
        "\x84lteren Version: ksutil -H ausf\x81hren"}},
      {LongNameState::OlderVersion, LongNameState::Fits,
       {"5 warning: HDMAININDEX: Langnamen-Index /hd.idx.lng ist von einer \x84lteren Version, "
        "ksutil -H ausf\x81hren"}},
      {LongNameState::Fits, LongNameState::OtherMainIndex,
       {"1 warning: CDMAININDEX: Langnamen-Index /names.lng geh\x94rt nicht zum Hauptindex, "
        "ksutil -C ausf\x81hren"}},
  };
  for (const Case& c : cases) {
    disk_.longNames = {{"/HD.IDX ", c.hd}, {"/CD.IDX /NAMES.LNG", c.cd}};
    EXPECT_EQ(check(cdLines), c.found);
  }
  // Without its main index a set has no long-name index either: the main index is named;
  // an empty main index names no file that long names would be missed for.
  disk_.longNames = {{"/GONE.IDX ", LongNameState::Missing}, {"/CD.IDX ", LongNameState::Missing}};
  EXPECT_EQ(check("CDMAININDEX /gone.idx\n"),
            (Lines{"1: CDMAININDEX: Datei /gone.idx fehlt (ksutil -C legt sie an)"}));
  EXPECT_EQ(check("CDMAININDEX /cd.idx\n"), Lines{});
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
            "\n\nLine 2: MINSPEED: 24OO is not a number\n\n1 error found in kestal.cfg !\n");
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
      // Warnings are listed and marked, not counted: without errors the test passes.
      {{{5, "PASSWORDFILE: X", true}},
       "\n\nZeile 5: Warnung: PASSWORDFILE: X\n\nScheinbar alles ok...\n", 0},
      {{{2, "MINSPEED: X"}, {5, "PASSWORDFILE: X", true}},
       "\n\nZeile 2: MINSPEED: X\nZeile 5: Warnung: PASSWORDFILE: X"
       "\n\n1 Fehler in der kestal.cfg gefunden !\n",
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
