// Tests of what a program shows in English: the process speaks English for the length of
// one test (the catalog of the build tree), German again afterwards.
#pragma once
#include <gtest/gtest.h>

#include "platform/translation.h"

namespace kstest {

class InEnglish : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plat::useLanguage("en")) << "no English catalog built"; }
  void TearDown() override { plat::useLanguage("de"); }
};

}  // namespace kstest
