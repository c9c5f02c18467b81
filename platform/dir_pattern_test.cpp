#include "platform/dir_pattern.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/temp_dir.h"

namespace plat {
namespace {

TEST(NamePattern, StarTakesAnyRunAndQuestionMarkExactlyOne) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.ZIP", "nodes.zip", true},      {"*.ZIP", "NODES.ZIP", true},
      {"*.ZIP", ".ZIP", true},           {"*.ZIP", "nodes.zip.bak", false},
      {"*.ZIP", "NODESZIP", false},      {"A?C.ZIP", "abc.zip", true},
      {"A?C.ZIP", "ac.zip", false},      {"A?C.ZIP", "abbc.zip", false},
      {"*", "anything", true},           {"*.*", "README", false},
      {"N*S*.L?T", "NODES.LST", true},   {"N*S*.L?T", "NS.LXT", true},
      {"N*S*.L?T", "NODE.LST", false},   {"NODES.LST", "nodes.lst", true},
      {"\x8E*", "\x84pfel", true},        {"", "", true},
      {"?", "", false},                  {"**", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(namePatternMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(NamePattern, RegularFilesOnlyInByteOrderHiddenLeftOut) {
  kstest::TempDir dir;
  mkdir((dir / "uploads").c_str(), 0755);
  std::string up = dir / "uploads/";
  // Names with a control byte (a line feed would write lines into the response list).
  for (const char* name : {"b.zip", "A.ZIP", "a.zip", "\x84" "b.zip", ".hidden.zip", "readme.txt",
                           "a\n^kestal.cfg\nb.zip", "esc\033[2J.zip", "del\x7F.zip"})
    kstest::writeFile(up + name, "12345");
  mkdir((up + "dir.zip").c_str(), 0755);
  ASSERT_EQ(symlink((up + "A.ZIP").c_str(), (up + "link.zip").c_str()), 0);
  ASSERT_EQ(symlink((up + "gone").c_str(), (up + "dangling.zip").c_str()), 0);
  ASSERT_EQ(mkfifo((up + "fifo.zip").c_str(), 0644), 0);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = up + "sock.zip";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);

  FileTable files;
  files.drives.set('C', dir.path());
  std::vector<std::string> names;
  for (const DirEntry& entry : matchingFiles(files, "C:\\UPLOADS\\", "*.ZIP")) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.info.size, 5) << entry.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.ZIP", "a.zip", "b.zip", "link.zip", "\x84" "b.zip"}));
  EXPECT_TRUE(matchingFiles(files, "C:\\NOWHERE\\", "*.ZIP").empty());
  EXPECT_TRUE(matchingFiles(files, "Q:\\", "*").empty());  // unmapped drive
}

}  // namespace
}  // namespace plat
