#include "server/config_open.h"

#include <new>

#include "common/text.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "platform/translation.h"
#include "server/configured_paths.h"
#include "server/macros.h"

namespace ks {

namespace {

constexpr int kRequestFilesAttempts = 10;
constexpr int kRequestFilesPauseMs = 600;

class RunOpener {
 public:
  RunOpener(ServerRun& run, OpenFollower* follower) : run_(run), follower_(follower) {}

  bool open(const ParsedConfig& parsed);

 private:
  bool perform(const ConfigAction& action);
  std::string pathOf(const ConfigAction& action) const;
  void openLog(const std::string& path);
  void openRequestFiles(const std::string& path);
  bool includeMagic(const ConfigAction& action);
  void outOfMemory(const std::string& list);

  ServerRun& run_;
  OpenFollower* follower_;
  std::vector<std::string> included_;  // the entries the line took in
  size_t insertedMagic_ = 0;           // entries taken in by earlier lines
};

bool RunOpener::open(const ParsedConfig& parsed) {
  run_.cfg = parsed.settings;
  auto action = parsed.actions.begin();
  for (int line = 0; line < parsed.lineCount; ++line) {
    if (run_.cfg.testMode) run_.console.print(plat::tr("\nPr\x81" "fe Zeile %d"), line);
    included_.clear();
    for (; action != parsed.actions.end() && action->line == line; ++action)
      if (!perform(*action)) return false;
    if (follower_) follower_->lineOpened(line, included_);
  }
  return true;
}

bool RunOpener::perform(const ConfigAction& action) {
  switch (action.kind) {
    case ConfigAction::Kind::OpenLog:
      openLog(pathOf(action));
      return true;
    case ConfigAction::Kind::OpenRequestFiles:
      openRequestFiles(pathOf(action));
      return true;
    case ConfigAction::Kind::MakeTempDir:
      run_.files.makeDirectory(pathOf(action));
      return true;
    case ConfigAction::Kind::IncludeMagic:
      return includeMagic(action);
    case ConfigAction::Kind::MapDrive:
      run_.files.drives.set(action.drive, action.path);
      return true;
    case ConfigAction::Kind::SetMacro:
      setMacroValue(run_.macros, static_cast<int>(action.position), action.path);
      return true;
    case ConfigAction::Kind::OutOfMemory:
      outOfMemory(action.path);
      return false;
  }
  return true;
}

// The path found as the line wrote it when it exists so; the upper-cased text otherwise.
std::string RunOpener::pathOf(const ConfigAction& action) const {
  return action.written.empty() ? action.path
                                : configuredPath(run_.files, action.written, action.path);
}

// A second log closes the first, which gets no end line.
void RunOpener::openLog(const std::string& path) {
  if (run_.log.open(path)) run_.log.write(std::string(kVersionText) + " Begin", LogClass::Event);
}

// Another run may hold the file a moment: it is tried ten times, 600 ms apart.
void RunOpener::openRequestFiles(const std::string& path) {
  int failures = 0;
  while (!run_.log.openRequestFiles(path)) {
    run_.io().fileError("33", path);
    if (++failures >= kRequestFilesAttempts) {
      run_.log.write("33 (KW: RequestFiles)", LogClass::FileError);
      return;
    }
    run_.console.print(plat::tr("Versuch <%i> von <10> --->\n"), failures);
    plat::sleepMs(kRequestFilesPauseMs);
  }
}

// The entries of the file take the place of the line in the magic list.
bool RunOpener::includeMagic(const ConfigAction& action) {
  FILE* file = run_.files.open(action.path, "r");
  if (!file) {
    run_.log.write(" 33", LogClass::FileError);
    run_.io().fileError(" 33", action.path);
    return true;
  }
  std::vector<std::string>& magic = run_.cfg.magic;
  std::string written;
  try {
    while (plat::readLine(file, written, kConfigLineLength)) {
      trimBoth(tabsToBlanks(written));
      if (written.empty() || written[0] == ';') continue;
      std::string entry = written;
      if (upperCopy(written).rfind("MAGIC ", 0) == 0) {
        entry = written.substr(6);
        trimBoth(entry);
      }
      cutTo(entry, kConfigLineLength);
      magic.insert(magic.begin() + action.position + insertedMagic_, entry);
      ++insertedMagic_;
      included_.push_back(entry);
    }
  } catch (const std::bad_alloc&) {
    run_.files.close(file);
    outOfMemory("magicinclude");
    return false;
  }
  run_.files.close(file);
  return true;
}

void RunOpener::outOfMemory(const std::string& list) {
  run_.console.write(plat::tr("\n\nSpeicherfehler !"));
  run_.log.write(list, LogClass::OutOfMemory);
}

}  // namespace

bool openConfiguration(ServerRun& run, const std::optional<ParsedConfig>& parsed,
                       OpenFollower* follower) {
  if (!parsed) {
    run.io().reportFileError(FileError::Config, run.cfg.configFileName);
    return false;
  }
  return RunOpener(run, follower).open(*parsed);
}

}  // namespace ks
