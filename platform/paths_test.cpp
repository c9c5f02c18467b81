#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include "tests/temp_dir.h"

namespace plat {
namespace {

using kstest::TempDir;

TEST(ResolvePath, MapsDrivesSeparatorsAndCase) {
  TempDir dir;
  mkdir((dir / "Spool").c_str(), 0755);
  mkdir((dir / "Spool/out").c_str(), 0755);
  kstest::writeFile(dir / "Spool/out/Files.BBS", "x");
  DriveMap drives;
  drives.set('c', dir.path());
  std::string native;

  ASSERT_TRUE(resolvePath("C:\\SPOOL\\OUT\\FILES.BBS", drives, native));
  EXPECT_EQ(native, dir / "Spool/out/Files.BBS");
  ASSERT_TRUE(resolvePath(dir.path() + "/SPOOL/OUT\\", drives, native));
  EXPECT_EQ(native, dir / "Spool/out/");
  // A file about to be created keeps its text; so does everything below a missing part.
  ASSERT_TRUE(resolvePath("c:/spool/out/NEW.PKT", drives, native));
  EXPECT_EQ(native, dir / "Spool/out/NEW.PKT");
  ASSERT_TRUE(resolvePath("C:\\NOPE\\SPOOL", drives, native));
  EXPECT_EQ(native, dir / "NOPE/SPOOL");
  EXPECT_FALSE(resolvePath("D:\\SPOOL", drives, native));
  EXPECT_FALSE(resolvePath("", drives, native));
}

TEST(ResolvePath, ExactMatchWinsThenLowerCaseThenFirstInByteOrder) {
  TempDir dir;
  kstest::writeFile(dir / "abc", "1");
  kstest::writeFile(dir / "aBc", "2");
  kstest::writeFile(dir / "ABc", "3");
  DriveMap drives;
  std::string native;
  ASSERT_TRUE(resolvePath(dir.path() + "/aBc", drives, native));
  EXPECT_EQ(native, dir / "aBc");
  drives.set('K', dir.path());
  ASSERT_TRUE(resolvePath("K:\\ABC", drives, native));
  EXPECT_EQ(native, dir / "abc");
  ASSERT_EQ(std::remove((dir / "abc").c_str()), 0);
  ASSERT_TRUE(resolvePath("K:\\ABC", drives, native));
  EXPECT_EQ(native, dir / "ABc");
}

TEST(ResolvePath, UmlautsFoldLikeTheConfiguration) {
  TempDir dir;
  kstest::writeFile(dir / "gr\x81n.txt", "x");  // lower-case ü in code page 850
  DriveMap drives;
  std::string native;
  ASSERT_TRUE(resolvePath(dir.path() + "/GR\x9AN.TXT", drives, native));
  EXPECT_EQ(native, dir / "gr\x81n.txt");
}

// A configured path is tried first as its line wrote it; otherwise its upper-cased text is
// resolved name by name, as before.
TEST(ResolveWritten, TriesTheWrittenCaseFirst) {
  TempDir dir;
  mkdir((dir / "spool").c_str(), 0755);
  kstest::writeFile(dir / "spool/Files.bbs", "x");
  kstest::writeFile(dir / "spool/FILES.BBS", "y");
  kstest::writeFile(dir / "spool/Only.Txt", "z");
  DriveMap drives;
  drives.set('C', dir.path());
  struct Case {
    const char* written;
    const char* text;
    std::string native;
  } cases[] = {
      {"c:\\spool\\Files.bbs", "C:\\SPOOL\\FILES.BBS", dir / "spool/Files.bbs"},
      {"c:\\spool\\files.bbs", "C:\\SPOOL\\FILES.BBS", dir / "spool/FILES.BBS"},
      {"c:\\Spool\\only.txt", "C:\\SPOOL\\ONLY.TXT", dir / "spool/Only.Txt"},
      {"c:\\spool\\new.pkt", "C:\\SPOOL\\NEW.PKT", dir / "spool/NEW.PKT"},
      {"c:\\nope\\out\\", "C:\\NOPE\\OUT\\", dir / "NOPE/OUT/"},
      {"c:\\spool\\", "C:\\SPOOL\\", dir / "spool/"},
      {"", "C:\\SPOOL", dir / "spool"},
  };
  for (const Case& c : cases) {
    std::string native;
    ASSERT_TRUE(resolveWritten(c.written, c.text, drives, native)) << c.written;
    EXPECT_EQ(native, c.native) << c.written;
  }
  std::string native;
  EXPECT_FALSE(resolveWritten("d:\\spool", "D:\\SPOOL", drives, native));
}

TEST(DriveLine, ParsesLetterAndDirectory) {
  char letter = 0;
  std::string directory;
  ASSERT_TRUE(parseDriveLine("x:  /srv/Fido ", letter, directory));
  EXPECT_EQ(letter, 'x');
  EXPECT_EQ(directory, "/srv/Fido");
  EXPECT_FALSE(parseDriveLine("X /srv", letter, directory));
  EXPECT_FALSE(parseDriveLine("X:", letter, directory));
}

}  // namespace
}  // namespace plat
