#include "indexer/ksutil_config.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

KsutilSettings settingsFrom(std::initializer_list<std::string> lines, bool cd = false) {
  KsutilSettings settings;
  settings.cd = cd;
  plat::DriveMap drives;
  for (const std::string& line : lines) applySetting(settings, line, line, drives);
  return settings;
}

TEST(KsutilConfig, ConfigurationFileName) {
  EXPECT_EQ(ksutilConfigName("C:\\TOOLS\\KSUTIL.EXE"), "C:\\TOOLS\\KSUTIL.cfg");
  EXPECT_EQ(ksutilConfigName("c:\\tools\\ksutil.exe"), "C:\\TOOLS\\KSUTIL.cfg");
  EXPECT_EQ(ksutilConfigName("/usr/local/bin/ksutil"), "ksutil.cfg");
}

TEST(KsutilConfig, DescriptionColumn) {
  struct Case {
    const char* line;
    int column;
  } cases[] = {{"DESCBEGIN 20", 20}, {"DESCBEGIN 0", 1},  {"DESCBEGIN -4", 1},
               {"DESCBEGIN ABC", 1}, {"DESCBEGIN 7X", 7}, {"DESCBEGINN 5", 13}};
  for (const Case& c : cases) EXPECT_EQ(settingsFrom({c.line}).descBegin, c.column) << c.line;
}

TEST(KsutilConfig, KeywordsOfTheRunKind) {
  KsutilSettings hd = settingsFrom(
      {"HDMAININDEX A.IDX", "CDMAININDEX B.IDX", "HDMAINDESCINDEX A.DSC", "HDMAINPATHINDEX A.PTH",
       "HDMAININDEX C.IDX", "GRAFIKFILTERX", "BEGINMEHRZEILE |+", "HDMAININDEXX D.IDX"});
  EXPECT_EQ(hd.mainIndex, "C.IDX");
  EXPECT_EQ(hd.descIndex, "A.DSC");
  EXPECT_EQ(hd.pathIndex, "A.PTH");
  EXPECT_TRUE(hd.graphicsFilter);
  EXPECT_EQ(hd.continuation, "|+");
  KsutilSettings cd = settingsFrom({"HDMAININDEX A.IDX", "CDMAININDEX B.IDX"}, true);
  EXPECT_EQ(cd.mainIndex, "B.IDX");
  EXPECT_FALSE(cd.graphicsFilter);

  KsutilSettings cut = settingsFrom(
      {"BEGINMEHRZEILE " + std::string(300, '|'), "HDMAININDEX " + std::string(300, 'N')});
  EXPECT_EQ(cut.continuation, std::string(262, '|'));
  EXPECT_EQ(cut.mainIndex, std::string(255, 'N'));
}

TEST(KsutilConfig, DriveLinesKeepTheirDirectoryAsWritten) {
  KsutilSettings settings;
  plat::DriveMap drives;
  applySetting(settings, "DRIVE X: /SRV/FIDO", "drive x: /srv/fido", drives);
  applySetting(settings, "DRIVE BAD", "drive bad", drives);
  ASSERT_NE(drives.find('X'), nullptr);
  EXPECT_EQ(*drives.find('X'), "/srv/fido");
}

}  // namespace
}  // namespace ks
