#include "server/program.h"

#include "common/text.h"
#include "platform/translation.h"
#include "server/config.h"
#include "server/config_check.h"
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

int configTest(ServerRun& run) {
  run.console.print(plat::tr("\n\nTeste kestal.cfg mit Task 1\n\n"));
  run.cfg.task = 1;
  run.names.setTask(1);
  run.cfg.testMode = true;
  int code = 0;
  if (!checkConfiguration(run, code)) fatalEnd(run);
  run.log.write(std::string(), LogClass::End);
  endProgram(run, code);
}

int normalRun(const std::string& srif, std::string taskArgument, ServerRun& run) {
  ServerConfig& cfg = run.cfg;
  cfg.srifPath = srif;
  upperCaseDe(taskArgument);
  cfg.binkdMode = taskArgument.find("BINKD") != std::string::npos;
  cfg.task = readNumber(taskArgument);
  run.names.setTask(cfg.task);
  if (!readConfiguration(run)) fatalEnd(run);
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

void useConfiguredLanguage(plat::FileTable& files, const std::string& configFileName) {
  std::string language = configuredLanguage(files, configFileName);
  // A language without a catalog is German, whatever the locale.
  if (!language.empty() && !plat::useLanguage(language)) plat::useLanguage("de");
}

int runKestal(const std::vector<std::string>& args, ServerRun& run) {
  try {
    if (!args.empty()) run.cfg.configFileName = configFileNameFor(args[0]);
    useConfiguredLanguage(run.files, run.cfg.configFileName);
    writeBanner(run.console);
    size_t count = args.size() > 0 ? args.size() - 1 : 0;
    if (count == 1) {
      if (upperCopy(args[1]) != "CFG") endProgram(run, 0);
      configTest(run);
    }
    if (count != 2) {
      writeUsage(run.console);
      endProgram(run, 0);
    }
    run.cfg.task = 1;
    normalRun(args[1], args[2], run);
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace ks
