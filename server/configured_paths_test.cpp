#include "server/configured_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "tests/temp_dir.h"

namespace ks {
namespace {

using kstest::TempDir;

// A run's configuration after opening: parsed from the lines, drive C: mapped to dir, its
// paths resolved.
struct Opened {
  Opened(const TempDir& dir, const std::vector<std::string>& texts) {
    std::vector<ConfigLine> lines;
    for (const std::string& text : texts) lines.push_back(configLine(text));
    ParsedConfig parsed = parseConfiguration(lines, ServerConfig());
    files.drives.set('C', dir.path());
    cfg = parsed.settings;
    resolveConfiguredPaths(files, parsed.writtenPaths, cfg);
  }
  // The path a setting names, as the run uses it.
  std::string path(std::string ServerConfig::*setting) const {
    return files.native(cfg.*setting).value_or(cfg.*setting);
  }

  plat::FileTable files;
  ServerConfig cfg;
};

// Every configured path ends up in its native form: as written when it exists so, found
// case-insensitively (DOS style, through a drive) when not, and a file yet to be made
// under the directories found, its own name upper-cased as before.
TEST(ConfiguredPaths, EachSettingTakesItsNativeForm) {
  TempDir dir;
  for (const char* sub : {"templates", "Index", "out", "tmp", "tmp/1"})
    mkdir((dir / sub).c_str(), 0755);
  for (const char* file : {"templates/header.txt", "templates/Footer.txt", "Index/hd.idx",
                           "Index/HD.PTH", "passwords.txt"})
    kstest::writeFile(dir / file, "");
  struct Case {
    std::string line;
    std::string ServerConfig::*setting;
    std::string native;
  } cases[] = {
      {"KSHEADER " + dir / "templates/header.txt", &ServerConfig::ksHeader,
       dir / "templates/header.txt"},
      {"KSFOOTER C:\\TEMPLATES\\FOOTER.TXT", &ServerConfig::ksFooter,
       dir / "templates/Footer.txt"},
      {"KSNOTFOUND c:\\templates\\notfound.txt", &ServerConfig::ksNotFound,
       dir / "templates/NOTFOUND.TXT"},
      {"HDMAININDEX c:/index/hd.idx", &ServerConfig::hdMainIndex, dir / "Index/hd.idx"},
      {"HDMAINPATHINDEX c:/index/hd.pth", &ServerConfig::hdMainPathIndex, dir / "Index/HD.PTH"},
      {"PKTPATH c:\\out", &ServerConfig::pktPath, dir / "out/"},
      {"TEMPDIR C:\\TMP", &ServerConfig::tempDir, dir / "tmp/1"},
      {"PASSWORDFILE C:\\PASSWORDS.TXT", &ServerConfig::passwordFile, dir / "passwords.txt"},
      {"CDMAININDEX D:\\CD.IDX", &ServerConfig::cdMainIndex, "D:\\CD.IDX"},
      {"CRAZYTEMPLATE " + dir / "Nope/crazy.txt", &ServerConfig::crazyTemplate,
       dir / "NOPE/CRAZY.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Opened(dir, {c.line}).path(c.setting), c.native) << c.line;
}

// The last line of a keyword decides, in the case that line wrote it; PASSWORDFILE NEIN
// and settings not given stay as they are; the directories names are put in take their
// native form at once.
TEST(ConfiguredPaths, TheLastLineDecidesAndNoPathStaysNone) {
  TempDir dir;
  mkdir((dir / "out").c_str(), 0755);
  kstest::writeFile(dir / "head.txt", "");
  kstest::writeFile(dir / "Head2.txt", "");
  Opened run(dir, {"KSHEADER " + dir / "head.txt", "KSHEADER " + dir / "Head2.txt",
                   "PASSWORDFILE nein", "PKTPATH C:\\OUT"});
  EXPECT_EQ(run.path(&ServerConfig::ksHeader), dir / "Head2.txt");
  EXPECT_EQ(run.cfg.passwordFile, "NEIN");
  EXPECT_EQ(run.cfg.ksFooter, "");
  EXPECT_EQ(run.cfg.pktPath, dir / "out/");
}

// A configured file is looked for once: a later use finds what the first one found, even
// when the name has changed on disk since.
TEST(ConfiguredPaths, AFileIsLookedForOnceAndKept) {
  TempDir dir;
  kstest::writeFile(dir / "Head.txt", "");
  Opened run(dir, {"KSHEADER C:\\HEAD.TXT"});
  EXPECT_EQ(run.path(&ServerConfig::ksHeader), dir / "Head.txt");
  ASSERT_EQ(std::rename((dir / "Head.txt").c_str(), (dir / "head.TXT").c_str()), 0);
  EXPECT_EQ(run.path(&ServerConfig::ksHeader), dir / "Head.txt");
  plat::FileTable fresh;
  fresh.drives.set('C', dir.path());
  EXPECT_EQ(fresh.native("C:\\HEAD.TXT"), dir / "head.TXT");
}

}  // namespace
}  // namespace ks
