#include "indexer/area_line.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(AreaLine, FormsOfTheLine) {
  struct Case {
    std::string line;
    int level;
    std::string directory, list, password;
  } cases[] = {
      {"HD A C:\\FILES C:\\FILES\\FILES.BBS", 1, "C:\\FILES\\", "C:\\FILES\\FILES.BBS", ""},
      {"HD K C:\\FILES\\   LISTE.BBS", 2, "C:\\FILES\\", "LISTE.BBS", ""},
      {"CD P D:\\ D:\\FILES.BBS", 3, "D:\\", "D:\\FILES.BBS", ""},
      {"HD  C:\\A A.BBS", 3, "C:\\A\\", "A.BBS", ""},
      {"HD A C:\\A MY LIST.BBS ! GEHEIM", 1, "C:\\A\\", "MY LIST.BBS", "GEHEIM"},
      {"HD A C:\\A A.BBS!PW!MORE", 1, "C:\\A\\", "A.BBS", "PW!MORE"},
      {"HD A \"C:\\MY FILES\" \"C:\\MY FILES\\LIST.BBS\" !PW", 1, "C:\\MY FILES\\",
       "C:\\MY FILES\\LIST.BBS", "PW"},
      {"HD A \"C:\\X\\\"A.BBS", 1, "C:\\X\\", "A.BBS", ""},
      {"HD A /SRV/FIDO/FILES/UTIL /SRV/FIDO/FILES/UTIL/FILES.BBS", 1, "/SRV/FIDO/FILES/UTIL\\",
       "/SRV/FIDO/FILES/UTIL/FILES.BBS", ""},
      {"HD A " + std::string(98, 'D') + " A.BBS ! " + std::string(19, 'P'), 1,
       std::string(98, 'D') + "\\", "A.BBS", std::string(19, 'P')},
  };
  for (const Case& c : cases) {
    AreaLine area;
    ASSERT_EQ(parseAreaLine(c.line, area), AreaLineError::None) << c.line;
    EXPECT_EQ(area.accessLevel, c.level) << c.line;
    EXPECT_EQ(area.directory, c.directory) << c.line;
    EXPECT_EQ(area.listFile, c.list) << c.line;
    EXPECT_EQ(area.password, c.password) << c.line;
  }
}

TEST(AreaLine, LinesThatAreRefused) {
  struct Case {
    std::string line;
    AreaLineError error;
  } cases[] = {
      {"HD X C:\\A A.BBS", AreaLineError::BadAccessLetter},
      {"HD /SRV/FILES /SRV/FILES/FILES.BBS", AreaLineError::BadAccessLetter},
      {"HD A C:\\FILES", AreaLineError::NoListFile},
      {"HD A", AreaLineError::NoListFile},
      {"HD A \"C:\\FILES\"", AreaLineError::NoListFile},
      {"HD A C:\\FILES !PW", AreaLineError::NoListFile},
      {"HD A \"C:\\MY FILES LIST.BBS", AreaLineError::NoClosingQuote},
      {"HD A " + std::string(99, 'D') + " A.BBS", AreaLineError::DirectoryTooLong},
      {"HD A C:\\A A.BBS !" + std::string(20, 'P'), AreaLineError::PasswordTooLong},
      {"HD A C:\\A " + std::string(128, 'L'), AreaLineError::ListNameTooLong},
  };
  for (const Case& c : cases) {
    AreaLine area;
    EXPECT_EQ(parseAreaLine(c.line, area), c.error) << c.line;
  }
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

TEST(AreaLine, MarkerForAreasIndexedFromTheirDirectory) {
  struct Case {
    std::string line;
    std::string list, password;
    bool fromDirectory, subdirectories;
  } cases[] = {
      {"HD A /SRV/FILES *", "", "", true, false},
      {"HD A /SRV/FILES **", "", "", true, true},
      {"HD A /SRV/FILES FILES.BBS * ! PW", "FILES.BBS", "PW", true, false},
      {"HD A \"/SRV/MY FILES\" ** !PW", "", "PW", true, true},
      {"HD A /SRV/FILES FILES.BBS", "FILES.BBS", "", false, false},
      {"HD A /SRV/FILES A*", "A*", "", false, false},
  };
  for (const Case& c : cases) {
    AreaLine area;
    ASSERT_EQ(parseAreaLine(c.line, area), AreaLineError::None) << c.line;
    EXPECT_EQ(area.listFile, c.list) << c.line;
    EXPECT_EQ(area.password, c.password) << c.line;
    EXPECT_EQ(area.fromDirectory, c.fromDirectory) << c.line;
    EXPECT_EQ(area.subdirectories, c.subdirectories) << c.line;
  }
}

}  // namespace
}  // namespace ks
