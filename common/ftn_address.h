// A FidoNet address zone:net/node.point@domain as the programs read it: the parts are
// found at the first ":", "/", "." and "@"; a part that is missing or holds no number
// reads as 0. The text stays as written, so that it can be shown and compared as given.
#pragma once
#include <string>

namespace ks {

struct FtnAddress {
  std::string text;    // as written, without "@" and the domain
  std::string domain;  // after the first "@"; empty without one
  bool hasDomain = false;  // written with "@", if perhaps with nothing after it
  int zone = 0, net = 0, node = 0, point = 0;

  bool hasPoint() const { return text.find('.') != std::string::npos; }
  // zone:net/node as written: the text before the first ".".
  std::string nodeText() const;
  // The point as written: the text after the first "."; empty without one.
  std::string pointText() const;
  // The text up to and including the first ":"; empty without one.
  std::string zoneText() const;
};

FtnAddress parseFtnAddress(const std::string& text);

// Whether two addresses name the same system: equal texts and domains (both with "@" or
// both without), where a point written as ".0" counts as no point.
bool sameFtnAddress(const FtnAddress& a, const FtnAddress& b);

}  // namespace ks
