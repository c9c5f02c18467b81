#include "server/program.h"

#include "common/config_location.h"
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

// The environment variable that names the configuration file when no option does.
constexpr const char* kConfigVariable = "KESTAL_CONFIG";

// The forms of the command line on Linux, with binkd's exec line as the example.
void writeHelp(plat::Console& console) {
  console.write(plat::tr(
      "\n\nAufruf: kestal [-c DATEI] SRIF-DATEI TASK\n"
      "        kestal [-c DATEI] CFG\n"
      "        kestal -h\n"
      "\nz.B. in binkd.cfg:\n"
      "  exec \"/usr/bin/kestal -c /var/lib/kestal/kestal.cfg *S 1BINKD\" *.req\n"
      "\n  SRIF-DATEI          die Srif-Datei des Mailers (binkd: *S)\n"
      "  TASK                die Tasknummer, mit BINKD (1BINKD) im binkd-Modus\n"
      "  CFG                 testet die Konfiguration\n"
      "  -c, --config DATEI  liest DATEI statt kestal.cfg im aktuellen Verzeichnis\n"
      "                      (ohne -c: die Umgebungsvariable KESTAL_CONFIG) und l\x84uft\n"
      "                      in ihrem Verzeichnis: kestal.usr und relative Pfade\n"
      "                      gelten dort\n"
      "  -h, --help          zeigt diesen Text\n\n"));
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

int runKestal(const std::vector<std::string>& given, ServerRun& run) {
  try {
    CommandLine line = readCommandLine(given, kConfigVariable);
    const std::vector<std::string>& args = line.args;
    if (!args.empty()) run.cfg.configFileName = configFileNameFor(args[0]);
    takeRunValues(args, run);
    if (!line.configFile.empty()) {
      run.cfg.srifPath = anchoredHere(run.cfg.srifPath);
      run.cfg.configFileName = enterConfigDirectory(line.configFile);
    }
    // Read before the banner, which speaks its language; what it finds is said later.
    std::optional<std::vector<ConfigLine>> lines =
        readConfigFile(run.files, run.cfg.configFileName, kConfigLineLength);
    if (lines) useConfiguredLanguage(configuredLanguage(*lines));
    writeBanner(run.console);
    std::optional<ParsedConfig> parsed;
    if (lines) parsed = parseConfiguration(*lines, run.cfg);
    size_t count = args.size() > 0 ? args.size() - 1 : 0;
    if (count == 1 && asksForHelp(args[1])) {
      writeHelp(run.console);
      endProgram(run, 0);
    }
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
