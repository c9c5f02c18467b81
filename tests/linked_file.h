// A file that a program reaches through a link, as a server account's file would be:
// mode 0640 and, when the tests run as root, owned by nobody:nogroup.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/temp_dir.h"

namespace kstest {

constexpr unsigned kOtherOwner = 65534;

// Writes real with bytes, mode 0640 and the other owner, and a link at link whose text is
// linkText.
inline void makeLinkedFile(const std::string& real, const std::string& bytes,
                           const std::string& link, const std::string& linkText) {
  writeFile(real, bytes);
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(real.c_str(), kOtherOwner, kOtherOwner), 0);
  }
  ASSERT_EQ(symlink(linkText.c_str(), link.c_str()), 0);
}

// The link is still a link, and the file it names kept its mode and owner.
inline void expectLinkModeAndOwnerKept(const std::string& link, const std::string& real) {
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << real;
  if (geteuid() == 0) {
    EXPECT_EQ(st.st_uid, kOtherOwner) << real;
    EXPECT_EQ(st.st_gid, kOtherOwner) << real;
  }
}

}  // namespace kstest
