#include "server/not_found_command.h"

#include "common/text.h"

namespace ks {

namespace {
constexpr const char* kDefaultListName = "notfound.dat";
}

NotFoundCommand parseNotFoundCommand(const std::string& value) {
  NotFoundCommand command;
  size_t blank = value.find(' ');
  command.program = value.substr(0, blank);
  trimRight(command.program);
  if (blank != std::string::npos) command.listName = value.substr(blank + 1);
  trimLeft(command.listName);
  if (command.listName.empty()) command.listName = kDefaultListName;
  return command;
}

bool isProgramPath(const std::string& program) {
  return program.find_first_of(":\\/") != std::string::npos;
}

}  // namespace ks
