// What a sysop installs: "cmake --install" and the Debian package that "cpack -G DEB"
// builds, unpacked into a scratch root, with the sample call run from there.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/crashmail.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"
#include "tests/text_lines.h"

namespace {

namespace fs = std::filesystem;
using kstest::readFile;
using kstest::runCommand;
using kstest::TempDir;

const char* const kPrograms[] = {"kestal", "ksutil", "kestaled", "PB2KST2", "CON2KST2"};
const char* const kManPages[] = {"man1/kestal.1.gz",  "man1/ksutil.1.gz",   "man1/kestaled.1.gz",
                                 "man1/pb2kst2.1.gz", "man1/con2kst2.1.gz", "man5/kestal.cfg.5.gz"};

// Every file of samples/, by its path below samples/, except the markers of empty directories.
std::vector<std::string> sampleFiles() {
  std::vector<std::string> files;
  fs::path samples = fs::path(KESTAL_SOURCE_DIR) / "samples";
  for (const auto& entry : fs::recursive_directory_iterator(samples))
    if (entry.is_regular_file() && entry.path().filename() != ".keep")
      files.push_back(fs::relative(entry.path(), samples).string());
  return files;
}

// The programs, the manual pages and the examples below an installation prefix.
void expectInstalled(const std::string& prefix) {
  for (const char* program : kPrograms) {
    fs::path path = fs::path(prefix) / "bin" / program;
    EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_NE(fs::status(path).permissions() & fs::perms::others_exec, fs::perms::none) << path;
  }
  for (const char* page : kManPages) EXPECT_TRUE(fs::exists(prefix + "/share/man/" + page)) << page;
  EXPECT_TRUE(fs::exists(prefix + "/share/locale/en/LC_MESSAGES/kestal.mo"));
  std::string examples = prefix + "/share/doc/kestal/examples/";
  std::vector<std::string> files = sampleFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files)
    EXPECT_EQ(readFile(examples + file),
              readFile(std::string(KESTAL_SOURCE_DIR) + "/samples/" + file))
        << file;
  for (const char* dir : {"index", "log", "out", "tmp"})
    EXPECT_TRUE(fs::is_directory(examples + dir)) << dir;
  // The Linux example's templates are the English ones.
  for (const char* name : {"header.txt", "footer.txt", "notfound.txt", "twit.txt"})
    EXPECT_EQ(readFile(examples + "linux/templates/" + name),
              readFile(std::string(KESTAL_SOURCE_DIR) + "/samples/templates/en/" + name))
        << name;
}

// Runs a program of the unpacked package in dir on the frozen clock.
kstest::CommandResult runInstalled(const std::string& root, const std::string& dir,
                                   const std::string& program, const std::string& arguments) {
  return runCommand("cd '" + dir + "' && env LANG=C LC_ALL=C faketime -f '2026-03-02 10:00:00' '" +
                    root + "/usr/bin/" + program + "' " + arguments + " 2>&1");
}

// The directories of the Linux example, below an installation root, with their owners.
struct ServiceDirectory {
  const char* path;
  bool binkdUser;  // owned by binkd's user, else by root
};
const ServiceDirectory kServiceDirectories[] = {
    {"var/lib/kestal", true},     {"var/lib/kestal/index", true}, {"var/spool/kestal", false},
    {"var/spool/kestal/out", true}, {"var/spool/kestal/tmp", true}, {"var/log/kestal", true}};

// Runs a maintainer script of the package with the root of the installation in DPKG_ROOT.
kstest::CommandResult runScript(const std::string& control, const std::string& script,
                                const std::string& argument, const std::string& root) {
  return runCommand("DPKG_ROOT='" + root + "' sh '" + control + "/" + script + "' " + argument +
                    " 2>&1");
}

// postinst makes the service directories for binkd's user ftn and the link to the
// configuration, gives the password file to the user's group, and leaves what exists alone; postrm removes them on purge, each only when
// it is empty, and nothing on remove.
void expectServiceDirectories(const std::string& control, const std::string& root,
                              const std::string& unpacked) {
  const struct passwd* ftn = getpwnam("ftn");
  for (const char* parent : {"var/lib", "var/spool", "var/log"}) fs::create_directories(root + "/" + parent);
  fs::create_directories(root + "/etc/kestal");
  fs::copy(unpacked + "/etc/kestal/passwords.txt", root + "/etc/kestal/passwords.txt");
  for (int run = 0; run < 2; ++run) {
    kstest::CommandResult made = runScript(control, "postinst", "configure", root);
    ASSERT_EQ(made.code, 0) << made.out;
  }
  for (const ServiceDirectory& dir : kServiceDirectories) {
    struct stat st;
    ASSERT_EQ(stat((root + "/" + dir.path).c_str(), &st), 0) << dir.path;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir.path;
    EXPECT_EQ(st.st_uid, dir.binkdUser ? ftn->pw_uid : 0u) << dir.path;
    EXPECT_EQ(st.st_mode & 07777, 0755u) << dir.path;
  }
  EXPECT_EQ(fs::read_symlink(root + "/var/lib/kestal/kestal.cfg"), "/etc/kestal/kestal.cfg");
  // The packet passwords: readable for binkd's user through its group, for nobody else.
  struct stat passwords;
  ASSERT_EQ(stat((root + "/etc/kestal/passwords.txt").c_str(), &passwords), 0);
  EXPECT_EQ(passwords.st_uid, 0u);
  EXPECT_EQ(passwords.st_gid, ftn->pw_gid);
  EXPECT_EQ(passwords.st_mode & 07777, 0640u);

  kstest::CommandResult removed = runScript(control, "postrm", "remove", root);
  EXPECT_EQ(removed.code, 0) << removed.out;
  for (const ServiceDirectory& dir : kServiceDirectories)
    EXPECT_TRUE(fs::is_directory(root + "/" + dir.path)) << dir.path;

  // A log stays on purge with its directory; an empty task directory goes.
  kstest::writeFile(root + "/var/log/kestal/KESTAL.LOG", "log\n");
  fs::create_directory(root + "/var/spool/kestal/tmp/1");
  kstest::CommandResult purged = runScript(control, "postrm", "purge", root);
  EXPECT_EQ(purged.code, 0) << purged.out;
  for (const ServiceDirectory& dir : kServiceDirectories)
    EXPECT_EQ(fs::exists(root + "/" + dir.path), std::string(dir.path) == "var/log/kestal")
        << dir.path;
  EXPECT_FALSE(fs::is_symlink(root + "/var/lib/kestal/kestal.cfg"));
  EXPECT_EQ(readFile(root + "/var/log/kestal/KESTAL.LOG"), "log\n");
}

TEST(Install, ProgramsManPagesAndExamples) {
  if (!kstest::onPath("cmake")) GTEST_SKIP() << "cmake is not installed";
  TempDir prefix;
  kstest::CommandResult install =
      runCommand("cmake --install '" KESTAL_BUILD_DIR "' --prefix '" + prefix.path() + "' 2>&1");
  ASSERT_EQ(install.code, 0) << install.out;
  expectInstalled(prefix.path());
  EXPECT_TRUE(fs::exists(prefix / "share/doc/kestal/README.md"));
  // Only the package puts the cron file and the configuration into /etc.
  EXPECT_EQ(install.out.find("/etc/"), std::string::npos) << install.out;
}

TEST(DebianPackage, InstallsIntoARootAndRunsTheSampleCall) {
  for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "faketime", "man"})
    if (!kstest::onPath(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
  TempDir dir;
  kstest::CommandResult build =
      runCommand("cd '" KESTAL_BUILD_DIR "' && cpack -G DEB -B '" + dir.path() + "/package' 2>&1");
  ASSERT_EQ(build.code, 0) << build.out;
  std::string deb = dir / "package/kestal_1.12l_amd64.deb";
  ASSERT_TRUE(fs::exists(deb)) << build.out;

  kstest::CommandResult fields =
      runCommand("dpkg-deb -f '" + deb + "' Package Version Depends Suggests 2>&1");
  ASSERT_EQ(fields.code, 0) << fields.out;
  EXPECT_NE(fields.out.find("Package: kestal\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: 1.12l\n"), std::string::npos) << fields.out;
  for (const char* library : {"libc6 (", "libstdc++6 (", "libgcc-s1 (", "libzip4 ("})
    EXPECT_NE(fields.out.find(library), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Suggests: binkd\n"), std::string::npos) << fields.out;

  std::string root = dir / "root";
  kstest::CommandResult unpack = runCommand("dpkg-deb -x '" + deb + "' '" + root + "' 2>&1");
  ASSERT_EQ(unpack.code, 0) << unpack.out;
  expectInstalled(root + "/usr");
  // The nightly index rebuild: a configuration file (kept by "apt remove", removed by
  // "apt purge"), every line disabled until the sysop enables it.
  std::string cron = readFile(root + "/etc/cron.d/kestal");
  EXPECT_EQ(cron, readFile(std::string(KESTAL_SOURCE_DIR) + "/samples/linux/kestal.cron"));
  for (const std::string& line : kstest::lines(cron)) EXPECT_EQ(line.rfind("#", 0), 0u) << line;
  // The Linux example configuration, in /etc/kestal where binkd's exec line of the example
  // names it; the packet passwords hidden from other users.
  std::string example = std::string(KESTAL_SOURCE_DIR) + "/samples/linux/";
  for (const char* file : {"kestal.cfg", "ksutil.cfg", "templates/header.txt",
                           "templates/footer.txt", "templates/notfound.txt", "templates/twit.txt",
                           "templates/slow.txt", "templates/noreq.txt", "templates/crazy.txt"})
    EXPECT_EQ(readFile(root + "/etc/kestal/" + file), readFile(example + file)) << file;
  EXPECT_EQ(readFile(root + "/etc/kestal/passwords.txt"),
            readFile(std::string(KESTAL_SOURCE_DIR) + "/samples/passwords.txt"));
  kstest::CommandResult modes =
      runCommand("dpkg-deb -c '" + deb + "' | grep ' ./etc/kestal/passwords.txt$'");
  EXPECT_EQ(modes.out.rfind("-rw-r----- root/root", 0), 0u) << modes.out;
  // Every file in /etc is a configuration file of the package, and nothing else is.
  std::string etcFiles;
  std::vector<std::string> inEtc;
  for (const auto& entry : fs::recursive_directory_iterator(root + "/etc"))
    if (entry.is_regular_file()) inEtc.push_back("/" + fs::relative(entry.path(), root).string());
  std::sort(inEtc.begin(), inEtc.end());
  for (const std::string& file : inEtc) etcFiles += file + "\n";
  kstest::CommandResult control = runCommand("dpkg-deb -I '" + deb + "' conffiles 2>&1");
  EXPECT_EQ(control.out, etcFiles);
  EXPECT_NE(etcFiles.find("/etc/kestal/kestal.cfg\n"), std::string::npos) << etcFiles;
  // The copyright file in Debian's machine-readable format, and the maintainer scripts.
  std::string copyright = readFile(root + "/usr/share/doc/kestal/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u) << copyright;
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: "), std::string::npos) << copyright;
  std::string scripts = dir / "control";
  kstest::CommandResult extracted = runCommand("dpkg-deb -e '" + deb + "' '" + scripts + "' 2>&1");
  ASSERT_EQ(extracted.code, 0) << extracted.out;
  if (geteuid() == 0 && getpwnam("ftn"))
    expectServiceDirectories(scripts, dir / "system", root);
  else
    std::printf("The maintainer scripts need root and binkd's user ftn: not run\n");
  kstest::CommandResult libraries = runCommand("ldd '" + root + "/usr/bin/kestal' 2>&1");
  EXPECT_EQ(libraries.out.find("not found"), std::string::npos) << libraries.out;
  kstest::CommandResult page =
      runCommand("MANWIDTH=80 man -M '" + root + "/usr/share/man' PB2KST2 2>&1 | head -n 1");
  EXPECT_NE(page.out.find("PB2KST2(1)"), std::string::npos) << page.out;

  // The sample call of the README, from a copy of the installed examples.
  std::string work = dir / "sample";
  fs::copy(root + "/usr/share/doc/kestal/examples", work, fs::copy_options::recursive);
  kstest::CommandResult index = runInstalled(root, work, "ksutil", "-H");
  EXPECT_EQ(index.code, 0) << index.out;
  EXPECT_TRUE(fs::exists(work + "/index/HD.IDX"));
  kstest::CommandResult test = runInstalled(root, work, "kestal", "CFG");
  EXPECT_EQ(test.code, 0) << test.out;
  EXPECT_NE(test.out.find("Scheinbar alles ok..."), std::string::npos) << test.out;
  kstest::CommandResult twit = runInstalled(root, work, "kestal", "twit.srf 2BINKD");
  EXPECT_EQ(twit.code, 5) << twit.out;
  std::string response = readFile(work + "/inbound/03e70001.rsp");
  EXPECT_EQ(response.rfind("-" + work + "/out/", 0), 0u) << response;
  EXPECT_EQ(kstest::filesIn(work + "/out").size(), 1u);
  kstest::CommandResult call = runInstalled(root, work, "kestal", "call.srf 1");
  EXPECT_EQ(call.code, 0) << call.out;
  // The sample service ran and listed its file first.
  std::string answered = readFile(work + "/inbound/00f004d2.rsp");
  EXPECT_EQ(answered.rfind("^" + work + "/out/status.", 0), 0u) << answered;
  // The magic name FILES sends the list ksutil wrote under a name of its own, never a
  // files.bbs that would land on the caller's own.
  EXPECT_NE(answered.find("\n" + work + "/index/ALLFILES.TXT\n"), std::string::npos) << answered;
  EXPECT_EQ(answered.find("files.bbs"), std::string::npos) << answered;
  // The sample password file has the sample caller's first address, a point: the report
  // packet carries its password.
  std::string packet;
  for (const std::string& line : kstest::lines(answered))
    if (line.size() > 4 && line.compare(line.size() - 4, 4, ".pkt") == 0) packet = line.substr(1);
  ASSERT_FALSE(packet.empty()) << answered;
  EXPECT_EQ(readFile(packet).substr(26, 7), std::string("SECRET\0", 7));

  // The installed catalog: LANGUAGE en in kestal.cfg makes the check speak English.
  std::ofstream(work + "/kestal.cfg", std::ios::app) << "LANGUAGE en\n";
  kstest::CommandResult english = runInstalled(root, work, "kestal", "CFG");
  EXPECT_EQ(english.code, 0) << english.out;
  EXPECT_NE(english.out.find("All seems ok..."), std::string::npos) << english.out;
}

}  // namespace
