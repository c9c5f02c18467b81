#include "common/ftn_address.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(FtnAddress, PartsAndTextsAsWritten) {
  struct Case {
    const char* written;
    const char* text;
    const char* domain;
    const char* nodeText;
    const char* pointText;
    const char* zoneText;
    int zone, net, node, point;
  } cases[] = {
      {"2:5020/1.3@fidonet", "2:5020/1.3", "fidonet", "2:5020/1", "3", "2:", 2, 5020, 1, 3},
      {"2:246/13", "2:246/13", "", "2:246/13", "", "2:", 2, 246, 13, 0},
      {"2:246/13.0", "2:246/13.0", "", "2:246/13", "0", "2:", 2, 246, 13, 0},
      {"21:100/2.01@fido.net", "21:100/2.01", "fido.net", "21:100/2", "01", "21:", 21, 100, 2, 1},
      {"240/5", "240/5", "", "240/5", "", "", 0, 240, 5, 0},
      {"2:240", "2:240", "", "2:240", "", "2:", 2, 240, 0, 0},
      {"x:y/z.w", "x:y/z.w", "", "x:y/z", "w", "x:", 0, 0, 0, 0},
      {"", "", "", "", "", "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FtnAddress a = parseFtnAddress(c.written);
    EXPECT_EQ(a.text, c.text) << c.written;
    EXPECT_EQ(a.domain, c.domain) << c.written;
    EXPECT_EQ(a.nodeText(), c.nodeText) << c.written;
    EXPECT_EQ(a.pointText(), c.pointText) << c.written;
    EXPECT_EQ(a.zoneText(), c.zoneText) << c.written;
    EXPECT_EQ(a.zone, c.zone) << c.written;
    EXPECT_EQ(a.net, c.net) << c.written;
    EXPECT_EQ(a.node, c.node) << c.written;
    EXPECT_EQ(a.point, c.point) << c.written;
  }
}

TEST(FtnAddress, PointZeroCountsAsNoPoint) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"2:246/13", "2:246/13", true},         {"2:246/13", "2:246/13.0", true},
      {"2:246/13.0", "2:246/13", true},       {"2:246/13.0", "2:246/13.0", true},
      {"2:246/13", "2:246/13.5", false},      {"2:246/13.05", "2:246/13", false},
      {"2:246/13", "2:246/130", false},       {"2:246/13", "2:246/13@fidonet", false},
      {"2:246/13", "2:246/13@", false},       {"2:246/13@fidonet", "2:246/13.0@fidonet", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sameFtnAddress(parseFtnAddress(c.a), parseFtnAddress(c.b)), c.same)
        << c.a << " " << c.b;
}

}  // namespace
}  // namespace ks
