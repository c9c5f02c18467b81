#include "server/program.h"

#include "common/text.h"
#include "platform/translation.h"
#include "server/config_check.h"
#include "server/config_open.h"
#include "server/configured_paths.h"
#include "server/refusal_run.h"
#include "server/request_run.h"
#include "server/session.h"
#include "server/version.h"

namespace ks {

namespace {

void writeUsage(plat::Console& console) {
  console.print(plat::tr("\n\nAufruf z.B.: Kestal C:\\binkley\\%%1 Task"));
  console.print(plat::tr("\n(dabei ist %%1 die Srif-Datei des Mailers und"));
  console.print(plat::tr("\nTask die jeweilige Tasknummer)\n\n"));
  console.print(plat::tr("\noder\n\nAufruf: Kestal CFG\nzum Test der kestal.cfg\n\n"));
}

// The run values of the command line: the test runs as task 1; a call names its SRIF and
// its task, "BINKD" in the task argument for binkd.
void takeRunValues(const std::vector<std::string>& args, ServerRun& run) {
  ServerConfig& cfg = run.cfg;
  cfg.task = 1;
  if (args.size() == 2) {
    cfg.testMode = true;
  } else if (args.size() == 3) {
    cfg.srifPath = args[1];
    std::string taskArgument = upperCopy(args[2]);
    cfg.binkdMode = taskArgument.find("BINKD") != std::string::npos;
    cfg.task = readNumber(taskArgument);
  }
  run.names.setTask(cfg.task);
}

int configTest(ServerRun& run, const std::optional<ParsedConfig>& parsed) {
  run.console.print(plat::tr("\n\nTeste kestal.cfg mit Task 1\n\n"));
  std::optional<int> code = checkConfiguration(run, parsed);
  if (!code) fatalEnd(run);
  run.log.write(std::string(), LogClass::End);
  endProgram(run, *code);
}

int normalRun(ServerRun& run, const std::optional<ParsedConfig>& parsed) {
  ServerConfig& cfg = run.cfg;
  if (!openConfiguration(run, parsed)) fatalEnd(run);
  resolveConfiguredPaths(run.files, parsed->writtenPaths, cfg);
  if (cfg.musik) run.console.write("\a\a");
  startCall(run);

  if (!runRequests(run)) fatalEnd(run);

  run.log.closeRequestFiles();
  if (cfg.delRequestList) {
    const std::string& list = run.session.requestList;
    run.files.remove(list);
    std::string shown = run.files.shown(list);
    run.log.write(shown, LogClass::Removed);
    run.console.print("Remove   %s\n", shown.c_str());
  }
  run.console.print(plat::tr("\n\nDas war's...\n"));
  run.log.write(std::string(), LogClass::End);
  endProgram(run, 0);
}

}  // namespace

void fatalEnd(ServerRun& run) {
  run.log.write(formatText(plat::tr("%s Fehlerhaft beendet"), kVersionText), LogClass::FatalEnd);
  run.log.closeRequestFiles();
  int closed = run.files.closeAll();
  run.log.forgetFiles();
  run.console.print(plat::tr("Anzahl der geschlossenen Files = %d\n"), closed);
  run.console.flush();
  throw ProgramExit{15};
}

void endProgram(ServerRun& run, int code) {
  run.files.closeAll();
  run.log.forgetFiles();
  run.console.flush();
  throw ProgramExit{code};
}

void startCall(ServerRun& run) {
  if (!readSession(run.io(), run.cfg, run.session, run.macros)) fatalEnd(run);
  CallerDecision decision = decideCaller(run.session, run.cfg, run.now, run.windows);
  if (decision != CallerDecision::Admit) {
    if (!runRefusal(run, decision)) fatalEnd(run);
    endProgram(run, kRefusedExit);
  }
  admitCaller(run.session, run.cfg, run.macros);
  if (checkCrazyHour(run.cfg.crazyHour, run.now, run.windows))
    run.log.write(plat::tr("CrazyHour Limits veraendert"), LogClass::Event);
}

void writeBanner(plat::Console& console) {
  std::string title = std::string(" ") + kProductVersion;
  title.resize(61, ' ');
  title += kCopyrightNotice;
  title.resize(78, ' ');
  title += ' ';
  console.write("\033[2J\033[44m" + title + "\033[40m\n" + std::string(79, '\xC4') + "\n");
}

std::string configFileNameFor(std::string programPath) {
  upperCaseDe(programPath);
  if (programPath.find(".EXE") == std::string::npos) return "kestal.cfg";
  return programPath.substr(0, programPath.find('.') + 1) + "cfg";
}

void useConfiguredLanguage(const std::string& language) {
  // A language without a catalog is German, whatever the locale.
  if (!language.empty() && !plat::useLanguage(language)) plat::useLanguage("de");
}

int runKestal(const std::vector<std::string>& args, ServerRun& run) {
  try {
    if (!args.empty()) run.cfg.configFileName = configFileNameFor(args[0]);
    takeRunValues(args, run);
    // Read before the banner, which speaks its language; what it finds is said later.
    std::optional<std::vector<ConfigLine>> lines =
        readConfigFile(run.files, run.cfg.configFileName, kConfigLineLength);
    if (lines) useConfiguredLanguage(configuredLanguage(*lines));
    writeBanner(run.console);
    std::optional<ParsedConfig> parsed;
    if (lines) parsed = parseConfiguration(*lines, run.cfg);
    size_t count = args.size() > 0 ? args.size() - 1 : 0;
    if (count == 1) {
      if (upperCopy(args[1]) != "CFG") endProgram(run, 0);
      configTest(run, parsed);
    }
    if (count != 2) {
      writeUsage(run.console);
      endProgram(run, 0);
    }
    normalRun(run, parsed);
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace ks
