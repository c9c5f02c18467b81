#include "indexer/area_tree.h"

#include <optional>

#include "platform/files.h"

namespace ks {

AreaTree::AreaTree(const std::string& nativeRoot)
    : root_(plat::realNative(nativeRoot).value_or(std::string())) {}

bool AreaTree::holds(const std::string& nativePath) const {
  if (!plat::isSymbolicLink(nativePath)) return true;
  std::optional<std::string> target = plat::realNative(nativePath);
  if (root_.empty() || !target) return false;
  if (root_ == "/") return true;
  return target->size() > root_.size() && target->compare(0, root_.size(), root_) == 0 &&
         (*target)[root_.size()] == '/';
}

bool fitsIndexPath(const std::string& name) { return name.find('\\') == std::string::npos; }

}  // namespace ks
