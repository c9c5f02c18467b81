#include "common/ftn_address.h"

#include "common/text.h"

namespace ks {

namespace {

std::string before(const std::string& text, char separator) {
  return text.substr(0, text.find(separator));
}

std::string after(const std::string& text, char separator) {
  size_t at = text.find(separator);
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

}  // namespace

std::string FtnAddress::nodeText() const { return before(text, '.'); }

std::string FtnAddress::pointText() const { return after(text, '.'); }

std::string FtnAddress::zoneText() const {
  size_t colon = text.find(':');
  return colon == std::string::npos ? std::string() : text.substr(0, colon + 1);
}

FtnAddress parseFtnAddress(const std::string& text) {
  FtnAddress a;
  a.text = before(text, '@');
  a.domain = after(text, '@');
  a.hasDomain = text.find('@') != std::string::npos;
  const std::string node = a.nodeText();
  const bool hasZone = node.find(':') != std::string::npos;
  const std::string netNode = hasZone ? after(node, ':') : node;
  a.zone = hasZone ? readNumber(before(node, ':')) : 0;
  a.net = readNumber(before(netNode, '/'));
  a.node = readNumber(after(netNode, '/'));
  a.point = readNumber(a.pointText());
  return a;
}

bool sameFtnAddress(const FtnAddress& a, const FtnAddress& b) {
  if (a.hasDomain != b.hasDomain || a.domain != b.domain) return false;
  return a.text == b.text || (!a.hasPoint() && b.text == a.text + ".0") ||
         (!b.hasPoint() && a.text == b.text + ".0");
}

}  // namespace ks
