// The systemd drop-in of the operator's guide, as systemd reads it together with binkd's
// unit: no key that systemd does not know, no value it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/crashmail.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Debian's unit of binkd where it is installed; otherwise one like it.
std::string binkdUnit() {
  for (const char* path : {"/lib/systemd/system/binkd.service", "/usr/lib/systemd/system/binkd.service"})
    if (fs::exists(path)) return kstest::readFile(path);
  return "[Unit]\nDescription=binkd\n\n[Service]\nExecStart=/bin/true\nUser=root\n"
         "ProtectSystem=strict\nReadWritePaths=/var/spool/ftn/\n";
}

TEST(BinkdService, DropInPassesSystemdAnalyzeVerify) {
  if (!kstest::onPath("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  kstest::TempDir dir;
  fs::create_directories(dir / "binkd.service.d");
  kstest::writeFile(dir / "binkd.service", binkdUnit());
  std::string dropIn =
      kstest::readFile(std::string(KESTAL_SOURCE_DIR) + "/samples/linux/binkd-service-kestal.conf");
  ASSERT_FALSE(dropIn.empty());
  kstest::writeFile(dir / "binkd.service.d/kestal.conf", dropIn);
  kstest::CommandResult verify = kstest::runCommand(
      "cd '" + dir.path() + "' && systemd-analyze verify --man=no '" + (dir / "binkd.service") +
      "' 2>&1");
  EXPECT_EQ(verify.code, 0) << verify.out;
  // systemd reads the drop-in beside the unit and names it in every complaint about it.
  EXPECT_EQ(verify.out.find("kestal.conf"), std::string::npos) << verify.out;
}

}  // namespace
