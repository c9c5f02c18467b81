#include "indexer/graphics_filter.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(GraphicsFilter, Cases) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" Tool", "Tool"},
      {"\xC4\xC4\xC4\xC4 Word \xC4\xC4\xC4\xC4", "Word"},
      {"Word--\xCD\xCD--Other", "Word-Other"},
      {"Gr\x81\xE1"
       "e \x8E\x99\x9A\x84\x94",
       "Gr\x81\xE1"
       "e \x8E\x99\x9A\x84\x94"},
      {"caf\x82 \x7F"
       "a",
       "caf a"},
      {"a  b...c==d++e::f>>g<<h||i~~j**k", "a b.c=d+e:f>g<h|i~j*k"},
      {"x!!y__z\t\tw", "x!!y__z\t\tw"},
      {"\xB0\xB1\xB2", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    graphicsFilter(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
}  // namespace ks
