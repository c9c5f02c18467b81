// A file request through real binkd sessions on the loopback. The answering system is laid
// out as the operator's guide says (samples/linux: /etc/kestal, /var/lib/kestal,
// /var/spool/kestal, /var/log/kestal), moved below a scratch root; its binkd starts kestal
// through the exec line of samples/linux/binkd-exec.cfg. The calling binkd polls it with a
// request file in its outbound and receives whatever kestal's response list named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/caller_record.h"
#include "tests/crashmail.h"
#include "tests/linux_example.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kstest::readFile;
using kstest::sourceFile;
using kstest::TempDir;
using kstest::underRoot;
using kstest::writeFile;

// Every binkd of a test ends by itself after this many seconds, whatever happens.
constexpr int kBinkdSeconds = 60;
// How long a test waits for a binkd to listen, or for a session to be wound up.
constexpr auto kWaitLimit = std::chrono::seconds(15);

const char* const kAnsweringAka = "2:240/5853";
// binkd's outbound name of a request file for 2:240/5853 (net and node in hexadecimal).
const char* const kRequestFileName = "00f016dd.req";
const char* const kNotBuiltYet = "Request-Bearbeitung ist in dieser Version nicht enthalten";

std::string binkdProgram() {
  if (kstest::onPath("binkd")) return "binkd";
  if (access("/usr/sbin/binkd", X_OK) == 0) return "/usr/sbin/binkd";
  return "";
}

// The lines, each ended by a line feed.
std::string lines(std::initializer_list<std::string> all) {
  std::string text;
  for (const std::string& line : all) text += line + "\n";
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

int freeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

template <typename Condition>
bool waitFor(Condition condition) {
  auto end = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// A program running in the background in dir, its output in a file. It is stopped (SIGTERM,
// which timeout passes on to binkd) when the object goes.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const std::string& dir,
             const std::string& output) {
    pid_ = fork();
    if (pid_ != 0) return;
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(dir.c_str()) != 0 || out < 0) _exit(127);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_;
};

// The calling system as binkd knows it.
struct Caller {
  std::string aka;           // its address
  std::string name;          // the sysop name its binkd announces
  std::string password;      // session password with the answering system; empty: none
  std::string outboundName;  // binkd's outbound base name of the caller on the answering side
};

// One line of the response list and the file it named, as they were when kestal ended.
struct ResponseEntry {
  char mark;
  std::string path;
  std::string bytes;
};

// What the stand-in for /usr/bin/kestal kept of one kestal run, before binkd acted on it.
struct KestalRun {
  std::vector<std::string> args;
  std::string noColor;  // the value of NO_COLOR
  int code = -1;
  std::string srif;
  bool responseList = false;
  std::vector<ResponseEntry> entries;
};

// The answering system below root/answer, the calling system below root/caller.
class BinkdPair {
 public:
  BinkdPair(const TempDir& root, const Caller& caller) : root_(root.path()), caller_(caller) {}

  const std::string& root() const { return root_; }
  std::string answering(const std::string& path) const { return root_ + path; }
  std::string callerDir(const std::string& sub) const { return root_ + "/caller/" + sub; }

  // Lays out both systems and starts the answering binkd.
  void start(const std::string& binkd) {
    binkd_ = binkd;
    port_ = freeLoopbackPort();
    ASSERT_NE(port_, 0);
    layOutAnsweringSystem();
    layOutCallingSystem();
    answering_ = std::make_unique<Background>(
        std::vector<std::string>{"timeout", "-k", "5", std::to_string(kBinkdSeconds), binkd_, "-s",
                                 root_ + "/answer/binkd.cfg"},
        root_, root_ + "/answer/binkd.out");
    ASSERT_TRUE(waitFor([this] {
      return readFile(root_ + "/answer/binkd.out").find("listen on") != std::string::npos;
    })) << readFile(root_ + "/answer/binkd.out");
  }

  // Builds the answering system's area indexes with ksutil, as its sysop would.
  void indexAreas() {
    kstest::CommandResult index = kstest::runCommand(
        KESTAL_BIN_DIR "/ksutil -c '" + answering("/etc/kestal/ksutil.cfg") + "' -H 2>&1");
    ASSERT_EQ(index.code, 0) << index.out;
  }

  // The caller puts the request into its outbound and polls the answering system; kestal
  // runs on a clock frozen at time. Returns when both sides have wound up the session.
  void call(const std::string& requestList, const std::string& time) {
    ++calls_;
    writeFile(root_ + "/faketime", time);
    writeFile(callerDir("outb/") + kRequestFileName, requestList);
    kstest::CommandResult poll = kstest::runCommand(
        "cd '" + root_ + "' && timeout -k 5 " + std::to_string(kBinkdSeconds) + " " + binkd_ +
        " -p -P " + kAnsweringAka + " caller/binkd.cfg >>caller/binkd.out 2>&1");
    ASSERT_EQ(poll.code, 0) << readFile(callerDir("binkd.out"));
    std::string busy = answering("/var/spool/ftn/outb/") + caller_.outboundName + ".bsy";
    ASSERT_TRUE(waitFor([&] {
      return occurrences(answeringLog(), "done (from ") == static_cast<size_t>(calls_) &&
             !fs::exists(busy);
    })) << answeringLog();
  }

  std::string answeringLog() const { return readFile(root_ + "/answer/binkd.out"); }

  KestalRun kestalRun(int number) const {
    KestalRun run;
    std::string dir = root_ + "/snapshots/" + std::to_string(number);
    if (!fs::exists(dir)) return run;
    run.args = linesOf(readFile(dir + "/args"));
    run.noColor = readFile(dir + "/no_color");
    std::string code = readFile(dir + "/code");
    if (!code.empty()) run.code = std::stoi(code);
    run.srif = readFile(dir + "/srif");
    run.responseList = fs::exists(dir + "/rsp");
    int n = 0;
    for (const std::string& line : linesOf(readFile(dir + "/rsp"))) {
      ++n;
      if (line.empty()) continue;
      run.entries.push_back({line[0], line.substr(1), readFile(dir + "/" + std::to_string(n))});
    }
    return run;
  }

 private:
  void layOutAnsweringSystem() {
    kstest::layOutLinuxExample(root_);
    for (const char* dir : {"/var/log/binkd", "/var/spool/ftn/inb", "/var/spool/ftn/outb",
                            "/usr/bin", "/snapshots", "/answer"})
      fs::create_directories(root_ + dir);
    writeStandInForKestal();

    std::string exec;
    for (const std::string& line : linesOf(sourceFile("samples/linux/binkd-exec.cfg")))
      if (line.rfind("exec ", 0) == 0) exec = underRoot(line, root_);
    std::string nodes;
    if (!caller_.password.empty())
      nodes = "node " + caller_.aka + "@fidonet - " + caller_.password + "\n";
    writeFile(root_ + "/answer/binkd.cfg",
              lines({"log " + answering("/var/log/binkd/binkd"), "loglevel 6", "conlog 6",
                     "domain fidonet " + answering("/var/spool/ftn/outb") + " 2",
                     "address " + std::string(kAnsweringAka) + "@fidonet",
                     "sysname \"Kestal Sample Box\"", "location \"Loopback\"",
                     "sysop \"Sample Sysop\"", "nodeinfo 115200,TCP,BINKP",
                     "iport " + std::to_string(port_), "inbound " + answering("/var/spool/ftn/inb"),
                     "inbound-nonsecure " + answering("/var/spool/ftn/inb"), exec}) +
                  nodes);
  }

  // Stands in for /usr/bin/kestal: runs the built kestal with the arguments binkd gave, on
  // the test's frozen clock, and keeps a copy of the SRIF, the response list and every file
  // it names before binkd sends (and deletes) them.
  void writeStandInForKestal() {
    std::string path = answering("/usr/bin/kestal");
    std::string snapshots = root_ + "/snapshots";
    writeFile(path,
              lines({
                  "#!/bin/sh",
                  "snap=" + snapshots + "/$(ls " + snapshots + " | wc -l)",
                  "mkdir \"$snap\"",
                  "printf '%s\\n' \"$@\" >\"$snap/args\"",
                  "printf '%s' \"${NO_COLOR-}\" >\"$snap/no_color\"",
                  "for arg; do srif=$task; task=$arg; done",  // the SRIF comes before the task
                  "cp \"$srif\" \"$snap/srif\"",
                  "faketime -f \"$(cat " + root_ + "/faketime)\" " KESTAL_BIN_DIR "/kestal \"$@\"",
                  "code=$?",
                  "echo $code >\"$snap/code\"",
                  "rsp=$(sed -n 's/^ResponseList //p' \"$srif\")",
                  "if [ -f \"$rsp\" ]; then",
                  "  cp \"$rsp\" \"$snap/rsp\"",
                  "  n=0",
                  "  while IFS= read -r line; do",
                  "    n=$((n + 1))",
                  "    cp \"${line#?}\" \"$snap/$n\"",
                  "  done <\"$rsp\"",
                  "fi",
                  "exit $code",
              }));
    chmod(path.c_str(), 0755);
  }

  void layOutCallingSystem() {
    for (const char* dir : {"inb", "outb"}) fs::create_directories(callerDir(dir));
    writeFile(
        callerDir("binkd.cfg"),
        lines({"log " + callerDir("binkd.log"), "loglevel 6", "conlog 6",
               "domain fidonet " + callerDir("outb") + " 2", "address " + caller_.aka + "@fidonet",
               "sysname \"Calling System\"", "location \"Loopback\"",
               "sysop \"" + caller_.name + "\"", "nodeinfo 115200,TCP,BINKP",
               "inbound " + callerDir("inb"), "inbound-nonsecure " + callerDir("inb"),
               "node " + std::string(kAnsweringAka) +
                   "@fidonet 127.0.0.1:" + std::to_string(port_) + " " +
                   (caller_.password.empty() ? "-" : caller_.password)}));
  }

  std::string root_;
  Caller caller_;
  std::string binkd_;
  int port_ = 0;
  int calls_ = 0;
  std::unique_ptr<Background> answering_;
};

// binkd started kestal with the configuration in /var/lib/kestal, exactly the SRIF it wrote
// into its outbound and the task text: nothing else reached the command line.
void expectStartedAsDocumented(const BinkdPair& pair, const Caller& caller, const KestalRun& run) {
  std::string srif = pair.answering("/var/spool/ftn/outb/") + caller.outboundName + ".srf";
  EXPECT_EQ(run.args, (std::vector<std::string>{"-c", pair.answering("/var/lib/kestal/kestal.cfg"),
                                                 srif, "1BINKD"}));
  EXPECT_EQ(run.noColor, "1");  // no escape sequences in binkd's log
  EXPECT_NE(run.srif.find("Sysop " + caller.name + "\n"), std::string::npos) << run.srif;
  EXPECT_NE(run.srif.find("ResponseList " + pair.answering("/var/spool/ftn/outb/") +
                          caller.outboundName + ".rsp\n"),
            std::string::npos)
      << run.srif;
  // binkd removes its SRIF, the response list and the received request list afterwards.
  EXPECT_FALSE(fs::exists(srif));
  EXPECT_TRUE(kstest::filesIn(pair.answering("/var/spool/ftn/inb")).empty());
}

// The caller's inbound holds byte for byte the files of the response list and nothing else;
// the files marked for deletion are gone on the answering side, the others are still there.
void expectDeliveredAsListed(const BinkdPair& pair, const KestalRun& run) {
  std::map<std::string, std::string> listed;
  for (const ResponseEntry& e : run.entries) {
    SCOPED_TRACE(e.path);
    ASSERT_TRUE(e.mark == '-' || e.mark == '+') << "binkd reads only + and -";
    listed[fs::path(e.path).filename()] = e.bytes;
    EXPECT_EQ(fs::exists(e.path), e.mark == '+');
  }
  std::map<std::string, std::string> received;
  for (const std::string& name : kstest::filesIn(pair.callerDir("inb")))
    received[name] = readFile(pair.callerDir("inb/") + name);
  EXPECT_EQ(received, listed);
  EXPECT_TRUE(kstest::filesIn(pair.answering("/var/spool/kestal/out")).empty());
}

// The netmail of a received packet as the caller's tosser stores it.
kstest::StoredMessage tossed(const BinkdPair& pair, const std::string& packet,
                             const std::string& aka, const char* packetPassword) {
  std::string tosser = pair.root() + "/tosser";
  fs::remove_all(tosser);
  kstest::makeTosserDirectories(tosser);
  std::error_code error;
  fs::copy_file(pair.callerDir("inb/") + packet, tosser + "/inbound/" + packet, error);
  EXPECT_FALSE(error) << "no packet " << packet << " received";
  writeFile(tosser + "/crashmail.prefs",
            kstest::tosserConfig(tosser, aka, kAnsweringAka, packetPassword));
  kstest::CommandResult toss =
      kstest::runCommand("cd '" + tosser + "' && crashmail SETTINGS crashmail.prefs TOSS 2>&1");
  EXPECT_EQ(toss.code, 0) << toss.out;
  std::set<std::string> stored = kstest::filesIn(tosser + "/netmail");
  EXPECT_EQ(stored.size(), 1u) << toss.out;
  if (stored.size() != 1) return {};
  return kstest::readStoredMessage(readFile(tosser + "/netmail/" + *stored.begin()));
}

std::string skipReason() {
  if (binkdProgram().empty()) return "binkd is not installed (scripts/install-deps.sh installs it)";
  for (const char* program : {"crashmail", "faketime", "timeout"})
    if (!kstest::onPath(program))
      return std::string(program) + " is not installed (scripts/install-deps.sh installs it)";
  return "";
}

// A caller on the TWITAKA list whose binkd announces a sysop name full of shell syntax: the
// refusal netmail reaches it through the session, and the name stays text.
TEST(BinkdSession, RefusedCallerGetsItsRefusalNetmail) {
  std::string skip = skipReason();
  if (!skip.empty()) GTEST_SKIP() << skip;
  TempDir root;
  Caller caller{"2:999/1", "Bad`touch PWNED1`$(touch PWNED2)", "", "03e70001"};
  BinkdPair pair(root, caller);
  pair.start(binkdProgram());
  if (HasFatalFailure()) return;
  pair.call("README.TXT\r\n", "2026-03-02 10:00:00");
  if (HasFatalFailure()) return;

  KestalRun run = pair.kestalRun(0);
  EXPECT_EQ(run.code, 5);
  expectStartedAsDocumented(pair, caller, run);
  ASSERT_EQ(run.entries.size(), 1u);
  const ResponseEntry& packet = run.entries[0];
  EXPECT_EQ(packet.mark, '-');
  EXPECT_TRUE(std::regex_match(
      packet.path, std::regex(pair.answering("/var/spool/kestal/out/") + "0[0-9]{7}\\.pkt")))
      << packet.path;
  expectDeliveredAsListed(pair, run);
  for (const char* dir : {"", "/var/lib/kestal", "/answer"}) {
    EXPECT_FALSE(fs::exists(pair.answering(dir) + "/PWNED1"));
    EXPECT_FALSE(fs::exists(pair.answering(dir) + "/PWNED2"));
  }

  kstest::StoredMessage m = tossed(pair, fs::path(packet.path).filename(), caller.aka, nullptr);
  EXPECT_EQ(m.from, "Sample Sysop");
  EXPECT_EQ(m.to, caller.name);
  EXPECT_EQ(m.subject, "Your file request");
  EXPECT_EQ(m.date, "02 Mar 26  10:00:00");
  std::string text = "Hello " + caller.name +
                     ",\r\n\r\n"
                     "your system 2:999/1 is on the list of systems that may not\r\n"
                     "request files from Kestal Sample Box.\r\n\r\n"
                     "Regards, Sample Sysop\r\n";
  EXPECT_NE(m.text.find(text), std::string::npos) << m.text;

  std::string log = readFile(pair.answering("/var/log/kestal/KESTAL.LOG"));
  EXPECT_NE(log.find(" - Requests by " + caller.name + " 2:999/1\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" - Twit user\n"), std::string::npos) << log;
}

// A password-protected caller requests a file of the sample area twice: it receives the file,
// its TIC file, the BBS list and the report, and the second call finds its record.
TEST(BinkdSession, AdmittedCallerGetsFileTicBbsListAndReport) {
  std::string skip = skipReason();
  if (!skip.empty()) GTEST_SKIP() << skip;
  TempDir root;
  Caller caller{"2:240/1234", "Sample Caller", "secret", "00f004d2"};
  BinkdPair pair(root, caller);
  pair.start(binkdProgram());
  if (HasFatalFailure()) return;
  pair.indexAreas();
  if (HasFatalFailure()) return;

  const char* const times[] = {"2026-03-02 10:00:00", "2026-03-02 11:30:00"};
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE("call " + std::to_string(n + 1));
    fs::remove_all(pair.callerDir("inb"));
    fs::create_directory(pair.callerDir("inb"));
    pair.call("README.TXT\r\n", times[n]);
    if (HasFatalFailure()) return;
    if (pair.answeringLog().find(kNotBuiltYet) != std::string::npos)
      GTEST_SKIP() << "this kestal does not answer requests yet";

    KestalRun run = pair.kestalRun(n);
    EXPECT_EQ(run.code, 0);
    expectStartedAsDocumented(pair, caller, run);
    EXPECT_NE(run.srif.find("RemoteStatus PROTECTED\n"), std::string::npos) << run.srif;
    expectDeliveredAsListed(pair, run);

    // The report packet, the BBS list, the file from the area and its TIC file.
    std::string out = pair.answering("/var/spool/kestal/out/");
    std::map<std::string, const ResponseEntry*> kinds;
    for (const ResponseEntry& e : run.entries) {
      std::string extension = fs::path(e.path).extension();
      if (e.mark == '+')
        kinds["file"] = &e;
      else if (e.path.rfind(out, 0) == 0)
        kinds[extension] = &e;
    }
    ASSERT_EQ(run.entries.size(), 4u);
    ASSERT_EQ(kinds.size(), 4u);
    ASSERT_TRUE(kinds.count("file") && kinds.count(".pkt") && kinds.count(".bbs") &&
                kinds.count(".tic"));
    EXPECT_EQ(kinds["file"]->path, pair.answering("/srv/fido/files/sample/readme.txt"));
    EXPECT_EQ(kinds["file"]->bytes, sourceFile("samples/files/readme.txt"));
    const std::string& tic = kinds[".tic"]->bytes;
    EXPECT_EQ(tic.rfind("Area REQUEST\r\nOrigin 2:240/5853\r\nFrom 2:240/5853\r\nTo Sample Caller, "
                        "2:240/1234\r\n"
                        "File readme.txt\r\nSize " +
                            std::to_string(sourceFile("samples/files/readme.txt").size()) +
                            "\r\nDesc ",
                        0),
              0u)
        << tic;
    EXPECT_NE(tic.find("What this sample area holds"), std::string::npos) << tic;
    const std::string& bbsList = kinds[".bbs"]->bytes;
    EXPECT_EQ(bbsList.rfind("readme.txt ", 0), 0u) << bbsList;
    EXPECT_NE(bbsList.find("What this sample area holds"), std::string::npos) << bbsList;

    kstest::StoredMessage m =
        tossed(pair, fs::path(kinds[".pkt"]->path).filename(), caller.aka, "SECRET");
    EXPECT_EQ(m.from, "Sample Sysop");
    EXPECT_EQ(m.to, "Sample Caller");
    EXPECT_EQ(m.subject, "Your file request");
    for (const std::string& part :
         {std::string("Hello Sample Caller,\r\n"), std::string("\xFE Your request:"),
          std::string("  -->  README.TXT"), std::string("\r\nreadme.txt   "),
          std::string("Last request: 02.03.2026 10:00:00")})
      EXPECT_NE(m.text.find(part), std::string::npos) << part << "\n" << m.text;
  }

  // One record for the caller, carried from the first call to the second.
  std::string users = readFile(pair.answering("/var/lib/kestal/kestal.usr"));
  ASSERT_EQ(users.size(), ks::kCallerRecordSize);
  ks::CallerRecord record;
  ks::decodeCallerRecord(reinterpret_cast<const unsigned char*>(users.data()), record);
  EXPECT_EQ(ks::fieldText(record.callerName), "Sample Caller");
  EXPECT_EQ(ks::fieldText(record.callerAka), "2:240/1234");
  EXPECT_EQ(record.requestsToday, 2);
  EXPECT_EQ(record.requestsTotal, 2);
  EXPECT_EQ(ks::fieldText(record.lastRequestDate), "02.03.2026");
  EXPECT_EQ(ks::fieldText(record.lastRequestTime), "11:30:00");
}

// Long file names as a Linux file area has them: one requested by its name in another
// case, one by a pattern; binkd sends both under their names on disk. A name with a blank,
// in an area indexed from its directory and requested in quotes, binkd cannot be given: it
// arrives under the name with "_", sent from a link in the temporary directory that binkd
// deletes; the file stays in its area.
TEST(BinkdSession, LongNamedFilesByNameAndByPattern) {
  std::string skip = skipReason();
  if (!skip.empty()) GTEST_SKIP() << skip;
  TempDir root;
  Caller caller{"2:240/1234", "Sample Caller", "secret", "00f004d2"};
  BinkdPair pair(root, caller);
  pair.start(binkdProgram());
  if (HasFatalFailure()) return;
  const std::string reports = pair.answering("/srv/fido/files/reports");
  fs::create_directories(reports);
  writeFile(reports + "/Weekly Report.txt", "weekly report\n");
  const std::string ksutil = pair.answering("/etc/kestal/ksutil.cfg");
  writeFile(ksutil, readFile(ksutil) + "HD A " + reports + " *\n");
  pair.indexAreas();
  if (HasFatalFailure()) return;
  pair.call("RELEASE-NOTES-LINUX.TXT\r\nkestal-on-*\r\n\"Weekly Report.txt\"\r\n",
            "2026-03-02 10:00:00");
  if (HasFatalFailure()) return;
  KestalRun run = pair.kestalRun(0);
  EXPECT_EQ(run.code, 0);
  expectDeliveredAsListed(pair, run);
  std::vector<std::string> sent;
  for (const ResponseEntry& e : run.entries)
    if (e.mark == '+') sent.push_back(e.path);
  EXPECT_EQ(sent, (std::vector<std::string>{
                      pair.answering("/srv/fido/files/sample/release-notes-linux.txt"),
                      pair.answering("/srv/fido/files/sample/kestal-on-linux-howto.txt")}));
  for (const char* name : {"release-notes-linux.txt", "kestal-on-linux-howto.txt"})
    EXPECT_EQ(readFile(pair.callerDir("inb/") + name),
              sourceFile(std::string("samples/files/") + name))
        << name;
  EXPECT_EQ(readFile(pair.callerDir("inb/Weekly_Report.txt")), "weekly report\n");
  EXPECT_EQ(readFile(reports + "/Weekly Report.txt"), "weekly report\n");
  // The example as laid out passes the configuration test, named as the exec line names
  // it: no CD line asks for a disc that a system without one lacks.
  kstest::CommandResult test = kstest::runCommand(
      "LANG=C LC_ALL=C " KESTAL_BIN_DIR "/kestal -c '" +
      pair.answering("/var/lib/kestal/kestal.cfg") + "' CFG 2>&1");
  EXPECT_EQ(test.code, 0) << test.out;
  EXPECT_NE(test.out.find("\n\nAll seems ok...\n"), std::string::npos) << test.out;
}

}  // namespace
