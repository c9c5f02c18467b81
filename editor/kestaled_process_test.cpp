// kestaled run as a real process on a pseudo-terminal: scripted keys, the screen texts,
// exit codes, the terminal state and kestal.usr byte for byte.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>

#include "common/caller_record.h"
#include "tests/linked_file.h"
#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::TempDir;

const std::string kEsc = "\033";
const std::string kUp = "\033[A", kDown = "\033[B", kEnd = "\033[F", kHome = "\033[H";
const std::string kPgDn = "\033[6~", kIns = "\033[2~", kDel = "\033[3~", kF10 = "\033[21~";
const std::string kAltX = "\033x", kTab = "\t", kReturn = "\r";

// One kestaled process on a pseudo-terminal of 80x25.
class Editor {
 public:
  // The locale: LANG and LC_ALL set to lang; or, with a character set, LANG set to lang and
  // LC_CTYPE to the character set, as on a sysop's terminal.
  Editor(const TempDir& dir, const std::string& lang = "C", const char* ticPassword = nullptr,
         const char* characterSet = nullptr) {
    struct winsize size {
      25, 80, 0, 0
    };
    // The terminal state at the start is taken before the editor can change it.
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    tcgetattr(master_, &atStart_);
    canonicalAtStart_ = (atStart_.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave) != 0) _exit(125);
      for (int fd = 3; fd < 1024; ++fd) close(fd);  // no lock of the test leaks into the editor
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      unsetenv("LANGUAGE");
      unsetenv("LC_MESSAGES");
      setenv("LANG", lang.c_str(), 1);
      if (characterSet) {
        unsetenv("LC_ALL");
        setenv("LC_CTYPE", characterSet, 1);
      } else {
        setenv("LC_ALL", lang.c_str(), 1);
      }
      if (ticPassword)
        setenv("KESTALED_TICPASSWORD", ticPassword, 1);
      else
        unsetenv("KESTALED_TICPASSWORD");
      execl(KESTAL_BIN_DIR "/kestaled", "kestaled", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(slave);
  }
  ~Editor() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // Reads the screen until text has appeared after the last text waited for.
  bool waitFor(const std::string& text, int timeoutMs = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t at = output_.find(text, mark_);
      if (at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      end - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0 || !readSome(left)) return false;
    }
  }

  // Sends keys one after the other, each with a pause so that a lone Esc stays alone.
  void keys(std::initializer_list<std::string> sequence) {
    for (const std::string& key : sequence) {
      if (write(master_, key.data(), key.size()) != static_cast<ssize_t>(key.size())) return;
      usleep(key == kEsc ? 80000 : 15000);
    }
  }

  // Waits for the end of the process and returns its exit code (-signal when killed). An
  // editor still running once its screen has stayed quiet for 3 seconds is killed.
  int finish() {
    while (readSome(3000)) {
    }
    int status = 0;
    for (int wait = 0; waitpid(pid_, &status, WNOHANG) == 0; ++wait) {
      if (wait == 100) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(20000);
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // Every mode and control character of the terminal as it was at the start.
  bool terminalRestored() {
    struct termios now;
    return canonicalAtStart_ && tcgetattr(master_, &now) == 0 &&
           now.c_iflag == atStart_.c_iflag && now.c_oflag == atStart_.c_oflag &&
           now.c_cflag == atStart_.c_cflag && now.c_lflag == atStart_.c_lflag &&
           std::memcmp(now.c_cc, atStart_.c_cc, sizeof now.c_cc) == 0;
  }
  void signal(int sig) { kill(pid_, sig); }
  bool terminalRaw() {
    struct termios now;
    return tcgetattr(master_, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
  }
  const std::string& screen() const { return output_; }

 private:
  bool readSome(int timeoutMs) {
    struct pollfd p {
      master_, POLLIN, 0
    };
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  struct termios atStart_ {};
  bool canonicalAtStart_ = false;
  std::string output_;
  size_t mark_ = 0;
};

struct Caller {
  const char* name;
  const char* aka;
  const char* lastRequest;
};

// Records with a few bytes beyond their texts set, to show that they survive an edit.
std::string recordBytes(const Caller& c, int requests = 3) {
  CallerRecord r = emptyCallerRecord();
  std::memset(r.areaName, 'z', sizeof r.areaName);
  setFieldText(r.callerName, c.name);
  setFieldText(r.callerAka, c.aka);
  setFieldText(r.setupDate, "01.01.2000");
  setFieldText(r.setupTime, "10:00:00");
  setFieldText(r.lastRequestDate, c.lastRequest);
  setFieldText(r.lastRequestTime, "12:00:00");
  setFieldText(r.areaName, "FILES");
  r.reportSwitch = r.bbsSwitch = r.ticSwitch = r.ticPathSwitch = r.ticLdescSwitch = kSwitchOn;
  r.ticCrcSwitch = kSwitchOff;
  r.kbToday = 10;
  r.requestsToday = 1;
  r.kbTotal = 500;
  r.requestsTotal = requests;
  setFieldText(r.ticPassword, "OLD");
  markProtectedUse(r);
  r.reserved207 = 0x42;
  unsigned char bytes[kCallerRecordSize];
  encodeCallerRecord(r, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// Alphabetically: anton (2), Berta (4), max (5), Mia (3), Zeta (1).
// By last request: Berta (4), anton (2), Zeta (1), Mia (3), max (5).
const Caller kFive[] = {
    {"Zeta Zander", "2:240/1", "01.01.2020"}, {"anton Alpha", "2:240/2", "05.05.2021"},
    {"Mia Meier", "2:240/3", "03.03.2019"},   {"Berta Bach", "2:240/4", "02.02.2022"},
    {"max Moser", "2:240/5", "04.04.2018"},
};

std::string fiveRecords() {
  std::string all;
  for (const Caller& c : kFive) all += recordBytes(c);
  return all;
}

std::string withoutRecord(const std::string& all, int number) {
  return std::string(all).erase(static_cast<size_t>(number - 1) * kCallerRecordSize,
                                kCallerRecordSize);
}

TEST(KestaledProcess, ListKeysChooseTheRecordThatIsDeleted) {
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    int deleted;
  } cases[] = {
      {"search letter, twice", {"m", "m"}, 3},
      {"down", {kDown, kDown}, 5},
      {"up wraps to the last", {kUp}, 1},
      {"end and up", {kEnd, kUp}, 3},
      {"page down in a short list", {kHome, kPgDn}, 1},
      {"tab sorts by last request", {kTab, kDown}, 2},
      {"search in the other order", {kTab, "M"}, 3},
  };
  for (const Case& c : cases) {
    TempDir dir;
    kstest::writeFile(dir / "kestal.usr", fiveRecords());
    Editor editor(dir);
    ASSERT_TRUE(editor.waitFor("Anzahl User: 5    ")) << c.what;
    ASSERT_TRUE(editor.waitFor("Sort-Alpha-Ausgabe"));
    ASSERT_TRUE(editor.terminalRaw());
    editor.keys(c.keys);
    editor.keys({kDel});
    std::string name = kFive[c.deleted - 1].name;
    EXPECT_TRUE(editor.waitFor("L\x94sche User: " + name)) << c.what;
    EXPECT_TRUE(editor.waitFor("Gel\x94scht: " + name + " | Weiter mit Taste...")) << c.what;
    editor.keys({"x"});
    EXPECT_TRUE(editor.waitFor("Anzahl User: 4    ")) << c.what;
    editor.keys({kEsc});
    EXPECT_TRUE(editor.waitFor("Thank's for using KestalEd/2")) << c.what;
    EXPECT_EQ(editor.finish(), 1) << c.what;
    EXPECT_TRUE(editor.terminalRestored());
    EXPECT_EQ(kstest::readFile(dir / "kestal.usr"), withoutRecord(fiveRecords(), c.deleted))
        << c.what;
    EXPECT_FALSE(kstest::fileExists(dir / "kestaled.$$$"));
    if (c.keys.begin()->front() == '\t') {
      EXPECT_NE(editor.screen().find("Sort-LetztRequest-Ausgabe"), std::string::npos);
    }
  }
}

TEST(KestaledProcess, DeletionKeepsTheLinkModeAndOwnerOfTheCallerFile) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  kstest::makeLinkedFile(dir / "real/kestal.usr", fiveRecords(), dir / "kestal.usr",
                         "real/kestal.usr");
  Editor editor(dir);
  ASSERT_TRUE(editor.waitFor("Anzahl User: 5    "));
  ASSERT_TRUE(editor.waitFor("Sort-Alpha-Ausgabe"));
  editor.keys({kUp, kDel});
  EXPECT_TRUE(editor.waitFor("Gel\x94scht: Zeta Zander | Weiter mit Taste..."));
  editor.keys({"x"});
  EXPECT_TRUE(editor.waitFor("Anzahl User: 4    "));
  editor.keys({kEsc});
  EXPECT_EQ(editor.finish(), 1);
  kstest::expectLinkModeAndOwnerKept(dir / "kestal.usr", dir / "real/kestal.usr");
  EXPECT_EQ(kstest::readFile(dir / "real/kestal.usr"), withoutRecord(fiveRecords(), 1));
  EXPECT_EQ(kstest::filesIn(dir / "real"), std::set<std::string>{"kestal.usr"});
}

TEST(KestaledProcess, NewRecordIsAppendedWithItsDefaults) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.usr", recordBytes(kFive[0]));
  Editor editor(dir, "C", "geheim");
  ASSERT_TRUE(editor.waitFor("Anzahl User: 1"));
  editor.keys({kIns});
  ASSERT_TRUE(editor.waitFor("Neuanlage:   Esc=Abbruch | F10=Speichern | Alt-X=Ende"));
  ASSERT_TRUE(editor.waitFor("Tic-Passwort            :"));
  editor.keys({"Neu M\x81ller", kDown, "2:240/9", kDown, kDown, kDown, kDown, kDown, kDown, "n",
               kUp, "muc", kF10});
  ASSERT_TRUE(editor.waitFor("Datensatz gespeichert...| Weiter mit Taste..."));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("Anzahl User: 2"));
  editor.keys({kAltX});
  EXPECT_TRUE(editor.waitFor("Thank's for using KestalEd/2"));
  EXPECT_EQ(editor.finish(), 1);
  EXPECT_TRUE(editor.terminalRestored());

  std::string expected(kCallerRecordSize, '\0');
  expected.replace(0, 10, "Neu M\x81ller");  // saved without its trailing blanks
  expected.replace(36, 7, "2:240/9");
  for (int offset : {61, 81})
    expected.replace(static_cast<size_t>(offset), 10, std::string(10, ' '));
  for (int offset : {72, 92}) expected.replace(static_cast<size_t>(offset), 8, std::string(8, ' '));
  expected.replace(101, 7, "MUCUEST");
  expected.replace(126, 12, std::string("\xFF\xFF\x01\0\x01\0\x01\0\x01\0\xFF\xFF", 12));
  expected.replace(156, 6, "GEHEIM");
  expected[165] = ' ';
  expected[206] = '\n';
  EXPECT_EQ(kstest::readFile(dir / "kestal.usr"), recordBytes(kFive[0]) + expected);
}

// Edits record 2 of the five (anton Alpha) with keys on its form, saves it with F10 and
// leaves; returns kestal.usr as the editor left it.
std::string afterEditingTheSecondRecord(std::initializer_list<std::string> keys) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.usr", fiveRecords());
  Editor editor(dir);
  EXPECT_TRUE(editor.waitFor("Anzahl User: 5"));
  editor.keys({kReturn});
  EXPECT_TRUE(editor.waitFor("Request-Anzahl gesamt   :"));
  editor.keys(keys);
  editor.keys({kF10});
  EXPECT_TRUE(editor.waitFor("Ge\x84nderter Datensatz gespeichert...| Weiter mit Taste..."));
  editor.keys({"x"});
  EXPECT_TRUE(editor.waitFor("Anzahl User: 5"));
  editor.keys({"q"});
  EXPECT_EQ(editor.finish(), 1);
  return kstest::readFile(dir / "kestal.usr");
}

// The five records with record 2 as saved from the form: the bytes the save sets.
std::string withSecondRecordSaved(std::string record) {
  record[165] = ' ';
  record[206] = '\n';
  std::string all = fiveRecords();
  return all.replace(kCallerRecordSize, kCallerRecordSize, record);
}

TEST(KestaledProcess, EditedRecordIsRewrittenInPlace) {
  std::string expected = recordBytes(kFive[1], 77);  // "77" typed over "3"
  expected[0] = 'A';
  expected.replace(156, 3, "PWD");
  EXPECT_EQ(afterEditingTheSecondRecord({"A", kUp, "pw", kUp, "77"}),
            withSecondRecordSaved(expected));
}

// A letter typed into a counter rings the bell and is not taken: the field keeps its
// digits and is saved as the number typed, never as 0.
TEST(KestaledProcess, NumberFieldsTakeDigitsOnly) {
  // Requests in total, "3": letters typed over it are refused, the digits taken.
  EXPECT_EQ(afterEditingTheSecondRecord({kUp, kUp, "x", "1", "O", "2"}),
            withSecondRecordSaved(recordBytes(kFive[1], 12)));
}

// With no record there is no list to return to: Esc on the new-record form ends the
// editor as Esc in the list does, and nothing is written.
TEST(KestaledProcess, EscOnTheNewRecordFormOfAnEmptyFileLeaves) {
  struct Case {
    const char* what;
    bool file;  // an empty kestal.usr, or none
  } cases[] = {{"no kestal.usr", false}, {"an empty kestal.usr", true}};
  for (const Case& c : cases) {
    TempDir dir;
    if (c.file) kstest::writeFile(dir / "kestal.usr", "");
    Editor editor(dir);
    if (!c.file) {
      ASSERT_TRUE(editor.waitFor("Noch keine Daten vorhanden...| Weiter mit Taste...")) << c.what;
      editor.keys({"x"});
    }
    ASSERT_TRUE(editor.waitFor("Neuanlage:   Esc=Abbruch")) << c.what;
    ASSERT_TRUE(editor.waitFor("Tic-Passwort            :")) << c.what;
    editor.keys({"Neu", kDown, kEsc});
    EXPECT_TRUE(editor.waitFor("Thank's for using KestalEd/2")) << c.what;
    EXPECT_EQ(editor.finish(), 1) << c.what;
    EXPECT_TRUE(editor.terminalRestored()) << c.what;
    EXPECT_EQ(kstest::fileExists(dir / "kestal.usr"), c.file) << c.what;
    if (c.file) {
      EXPECT_EQ(kstest::readFile(dir / "kestal.usr"), "") << c.what;
    }
  }
}

// While another program has kestal.usr open, the editor's operations end the program
// with their error box; the file stays as it was.
TEST(KestaledProcess, FileHeldByAnotherProgramEndsTheOperation) {
  struct Case {
    const char* what;
    bool update;  // held for update (as by a server run) or for reading
    std::initializer_list<std::string> before, after;
    const char* message;
    int code;
  } cases[] = {
      {"rewrite", true, {kReturn}, {kF10}, " Datei kestal.usr nicht gefunden ? ", 255},
      {"delete", false, {}, {kDel}, " User kann derzeit nicht gel\x94scht werden!", 244},
      {"read for delete", true, {}, {kDel}, " Ich kann die Datein kestal.usr nicht finden!", 255},
      {"read for edit", true, {}, {kReturn}, " Ich kann die Datein kestal.usr nicht finden!", 255},
  };
  for (const Case& c : cases) {
    TempDir dir;
    kstest::writeFile(dir / "kestal.usr", fiveRecords());
    Editor editor(dir);
    ASSERT_TRUE(editor.waitFor("Anzahl User: 5")) << c.what;
    editor.keys(c.before);
    if (c.before.size() > 0) {
      ASSERT_TRUE(editor.waitFor("Tic-Passwort"));
    }
    plat::FileTable files;
    CallerFile held(files, dir / "kestal.usr");
    ASSERT_TRUE(c.update ? held.openForUpdate() : held.openForReading()) << c.what;
    editor.keys(c.after);
    EXPECT_TRUE(editor.waitFor(c.message)) << c.what;
    EXPECT_EQ(editor.finish(), c.code) << c.what;
    EXPECT_TRUE(editor.terminalRestored()) << c.what;
    EXPECT_EQ(kstest::readFile(dir / "kestal.usr"), fiveRecords()) << c.what;
  }
}

// Editor A has anton (record 2) on the screen; editor B deletes Zeta (record 1), so that
// record 2 is Mia now. A's save or deletion of "record 2" ends with its error box and
// leaves Mia alone.
TEST(KestaledProcess, ARecordMovedByAnotherEditorIsLeftAlone) {
  struct Case {
    const char* what;
    std::initializer_list<std::string> open, act;
    const char* message;
    int code;
  } cases[] = {
      {"save", {kReturn}, {"X", kF10}, " Datei kestal.usr nicht gefunden ? ", 255},
      {"delete", {}, {kDel}, " User kann derzeit nicht gel\x94scht werden!", 244},
  };
  for (const Case& c : cases) {
    TempDir dir;
    kstest::writeFile(dir / "kestal.usr", fiveRecords());
    Editor a(dir);
    ASSERT_TRUE(a.waitFor("Anzahl User: 5")) << c.what;
    a.keys(c.open);
    if (c.open.size() > 0) {
      ASSERT_TRUE(a.waitFor("Tic-Passwort")) << c.what;
    }
    {
      Editor b(dir);
      ASSERT_TRUE(b.waitFor("Anzahl User: 5")) << c.what;
      b.keys({kUp, kDel});
      ASSERT_TRUE(b.waitFor("Gel\x94scht: Zeta Zander")) << c.what;
      b.keys({"x"});
      ASSERT_TRUE(b.waitFor("Anzahl User: 4")) << c.what;
      b.keys({kEsc});
      EXPECT_EQ(b.finish(), 1) << c.what;
    }
    a.keys(c.act);
    EXPECT_TRUE(a.waitFor(c.message)) << c.what;
    EXPECT_EQ(a.finish(), c.code) << c.what;
    EXPECT_EQ(kstest::readFile(dir / "kestal.usr"), withoutRecord(fiveRecords(), 1)) << c.what;
    EXPECT_FALSE(kstest::fileExists(dir / "kestaled.$$$")) << c.what;
  }
}

TEST(KestaledProcess, BusyFileAtStartOffersANewRecord) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.usr", fiveRecords());
  plat::FileTable files;
  CallerFile held(files, dir / "kestal.usr");
  ASSERT_TRUE(held.openForUpdate());
  Editor editor(dir);
  ASSERT_TRUE(editor.waitFor("Noch keine Daten vorhanden...| Weiter mit Taste..."));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("Neuanlage:"));
  held.close();
  editor.keys({"Neu", kF10});
  ASSERT_TRUE(editor.waitFor("Datensatz gespeichert"));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("Anzahl User: 6"));
  editor.keys({kAltX});
  EXPECT_EQ(editor.finish(), 1);
  EXPECT_EQ(kstest::readFile(dir / "kestal.usr").size(), 6 * kCallerRecordSize);
}

TEST(KestaledProcess, Utf8TerminalShowsBoxesAndUmlautsAndTypesThem) {
  TempDir dir;
  Editor editor(dir, "C.UTF-8");
  ASSERT_TRUE(editor.waitFor("Noch keine Daten vorhanden"));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("\xE2\x94\x8C\xE2\x94\x80"));  // the box corner and line
  ASSERT_TRUE(editor.waitFor("Datum Anlage/\xC3\x84nderung   :"));
  ASSERT_TRUE(editor.waitFor("Tic-Passwort            :" + std::string(13, ' ')));
  editor.keys({"J\xC3\xBCrgen", kF10});
  ASSERT_TRUE(editor.waitFor("Datensatz gespeichert"));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("Del=User l\xC3\xB6schen"));
  ASSERT_TRUE(editor.waitFor("J\xC3\xBCrgen"));
  editor.keys({kAltX});
  std::string line;
  for (int i = 0; i < 40; ++i) line += "\xE2\x94\x80";
  EXPECT_TRUE(editor.waitFor("\xE2\x94\x8C" + line + "\xE2\x94\x90"));  // the leave box
  EXPECT_TRUE(editor.waitFor("     Thank's for using KestalEd/2     "));
  EXPECT_EQ(editor.finish(), 1);
  EXPECT_EQ(editor.screen().substr(editor.screen().size() - 70),
            "\033[0;37;40m\r\n\r\n\r\n\033[0m\033[?1049l\r\n     Thank's for using KestalEd/2     \r\n");
  EXPECT_TRUE(editor.terminalRestored());
  std::string file = kstest::readFile(dir / "kestal.usr");
  ASSERT_EQ(file.size(), kCallerRecordSize);
  EXPECT_EQ(file.substr(0, 7), std::string("J\x81rgen\0", 7));
  EXPECT_EQ(file.substr(156, 9), std::string(8, ' ') + '\0');  // no TIC password set
}

// The editor's German words; an English run shows none of them.
const char* const kGermanWords[] = {
    "Abbruch",   "Speichern", "Ende",    "Anzahl", "Ausgabe",   "Letzt",     "User l",    "Neuer",
    "sche User", "scht:",     "Weiter",  "Taste",  "Datensatz", "Neuanlage", "vorhanden", "Datum",
    "Uhrzeit",   "Anlage",    "nderung", "letzer", "heute",     "gesamt",    "Passwort",  "Thank's",
};

// An English sysop's terminal: UTF-8 characters and the language of LANG.
TEST(KestaledProcess, EnglishLocaleShowsEnglishScreens) {
  TempDir dir;
  Editor editor(dir, "en_US.UTF-8", nullptr, "C.UTF-8");
  ASSERT_TRUE(editor.waitFor("No records yet...| Press any key..."));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("New record:  Esc=Cancel | F10=Save | Alt-X=Quit"));
  ASSERT_TRUE(editor.waitFor("\xE2\x94\x8C\xE2\x94\x80"));  // the box in UTF-8
  ASSERT_TRUE(editor.waitFor("Date created/changed    :"));
  ASSERT_TRUE(editor.waitFor("TIC password            :" + std::string(13, ' ')));
  ASSERT_TRUE(editor.waitFor("\033[10;28HY"));  // the report switch, on
  editor.keys({"Jane Doe", kDown, "2:240/9", kF10});
  ASSERT_TRUE(editor.waitFor("Record saved...| Press any key..."));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("Total users: 1    "));
  ASSERT_TRUE(editor.waitFor("Sorted by name"));
  ASSERT_TRUE(editor.waitFor(
      "  UserName                            AKA                     Last Req.  Reqs   "));
  ASSERT_TRUE(editor.waitFor(
      " Alt-X=Quit | Return=Edit | Ins=New user | Del=Delete user | Tab=Switch order "));
  std::string saved = kstest::readFile(dir / "kestal.usr");
  ASSERT_EQ(saved.size(), kCallerRecordSize);
  EXPECT_EQ(saved.substr(126, 12), std::string("\x01\0\x01\0\x01\0\x01\0\x01\0\xFF\xFF", 12));

  editor.keys({kTab});
  ASSERT_TRUE(editor.waitFor("Sorted by last request"));
  editor.keys({kReturn});
  ASSERT_TRUE(editor.waitFor("Esc=Cancel | F10=Save | Alt-X=Quit" + std::string(46, ' ')));
  ASSERT_TRUE(editor.waitFor("Report netmail          :"));
  editor.keys({kF10});
  ASSERT_TRUE(editor.waitFor("Changed record saved...| Press any key..."));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("Total users: 1    "));
  editor.keys({kDel});
  ASSERT_TRUE(editor.waitFor("Deleting user: Jane Doe"));
  ASSERT_TRUE(editor.waitFor("Deleted: Jane Doe | Press any key..."));
  editor.keys({"x"});
  ASSERT_TRUE(editor.waitFor("Total users: 0    "));
  editor.keys({kAltX});
  EXPECT_EQ(editor.finish(), 1);
  EXPECT_TRUE(editor.terminalRestored());
  const std::string& screen = editor.screen();
  std::string left = "\033[0m\033[?1049l\r\n     Thanks for using KestalEd/2      \r\n";
  ASSERT_GE(screen.size(), left.size());
  EXPECT_EQ(screen.substr(screen.size() - left.size()), left);
  for (const char* word : kGermanWords) EXPECT_EQ(screen.find(word), std::string::npos) << word;
}

TEST(KestaledProcess, CtrlCLeavesTheTerminalAsItWasFound) {
  TempDir dir;
  kstest::writeFile(dir / "kestal.usr", fiveRecords());
  Editor editor(dir);
  ASSERT_TRUE(editor.waitFor("Anzahl User: 5"));
  ASSERT_TRUE(editor.terminalRaw());
  editor.keys({"\x03"});
  EXPECT_EQ(editor.finish(), -SIGINT);
  EXPECT_TRUE(editor.terminalRestored());
  EXPECT_EQ(editor.screen().substr(editor.screen().size() - 12), "\033[0m\033[?1049l");
  EXPECT_EQ(kstest::readFile(dir / "kestal.usr"), fiveRecords());
}

// Every way out leaves the terminal as the editor found it: its modes restored, the
// terminal's own colours back and the operator's screen with its cursor (the editor paints
// on the terminal's second screen), whatever screen the editor was on. The text of the
// leave box follows on the operator's screen.
TEST(KestaledProcess, EveryWayOutLeavesTheTerminalAsItWasFound) {
  const std::string kLeft = "\r\n     Thank's for using KestalEd/2     \r\n";
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    int signal;
    int code;
    std::string after;  // on the operator's screen
  } cases[] = {
      {"Alt-X in the list", {kAltX}, 0, 1, kLeft},
      {"Alt-X in the form", {kReturn, kAltX}, 0, 1, kLeft},
      {"Esc in the list", {kEsc}, 0, 1, kLeft},
      {"SIGTERM in the list", {}, SIGTERM, -SIGTERM, ""},
      {"SIGHUP in the form", {kReturn}, SIGHUP, -SIGHUP, ""},
      {"SIGQUIT in the list", {}, SIGQUIT, -SIGQUIT, ""},
      {"SIGINT in the form", {kReturn}, SIGINT, -SIGINT, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    kstest::writeFile(dir / "kestal.usr", fiveRecords());
    Editor editor(dir);
    ASSERT_TRUE(editor.waitFor("Sort-Alpha-Ausgabe")) << c.what;
    ASSERT_TRUE(editor.terminalRaw()) << c.what;
    editor.keys(c.keys);
    if (c.signal) {
      usleep(200000);
      editor.signal(c.signal);
    }
    EXPECT_EQ(editor.finish(), c.code) << c.what;
    EXPECT_TRUE(editor.terminalRestored()) << c.what;
    const std::string& screen = editor.screen();
    EXPECT_EQ(screen.rfind("\033[?1049h", 0), 0u) << c.what;  // before the first clear
    std::string end = "\033[0m\033[?1049l" + c.after;
    ASSERT_GE(screen.size(), end.size()) << c.what;
    EXPECT_EQ(screen.substr(screen.size() - end.size()), end) << c.what;
    EXPECT_EQ(kstest::readFile(dir / "kestal.usr"), fiveRecords()) << c.what;
  }
}

}  // namespace
}  // namespace ks
