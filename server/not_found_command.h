// The FILEPROBEXTERN setting: the program that is given the names a call could not answer,
// and the list file they are written to.
#pragma once
#include <string>

namespace ks {

struct NotFoundCommand {
  std::string program;
  std::string listName;  // as configured; every call adds a name of its own to it
};

// The program is the value up to its first blank, the list file the rest; without one the
// list is "notfound.dat" in the current directory.
NotFoundCommand parseNotFoundCommand(const std::string& value);

// Whether the program is named by a path (a drive or a separator in it); a bare name is
// looked for through PATH when it is started.
bool isProgramPath(const std::string& program);

}  // namespace ks
