// The tree of an area indexed from its directory: the directory and everything below it,
// as the system resolves it, and which names found in it the index may take.
#pragma once
#include <string>

namespace ks {

class AreaTree {
 public:
  // nativeRoot: the area's directory as a native path.
  explicit AreaTree(const std::string& nativeRoot);
  // Whether an entry found while walking the tree (native path) lies in it: an entry that
  // is not a link does; a link only when its target, every link on the way resolved, lies
  // in the tree, so that an area never publishes a file from elsewhere.
  bool holds(const std::string& nativePath) const;

 private:
  std::string root_;  // resolved; empty when the directory does not resolve
};

// Whether a name on disk can stand in a path of the index: the index writes paths in DOS
// form, so a backslash in a Linux name would be read as a separator there.
bool fitsIndexPath(const std::string& name);

}  // namespace ks
