#include "indexer/index_run.h"

#include <utility>

#include "common/config_lines.h"
#include "common/config_location.h"
#include "common/copyright.h"
#include "common/text.h"
#include "indexer/area_line.h"
#include "indexer/description_extraction.h"
#include "indexer/file_lists.h"
#include "common/index_files.h"
#include "platform/clock.h"
#include "platform/file_replacement.h"
#include "platform/spill_file.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace ks {

namespace {

const char* const kTitle = " KsUtil V1.03a";
// Exit codes: a run that did all its configuration says (or the usage), and a file failure.
constexpr int kExitNormal = 0;
constexpr int kExitFailure = 1;

void writeBanner(plat::Console& console) {
  std::string title = kTitle;
  title.resize(79 - std::string(kCopyrightNotice).size(), ' ');
  title += kCopyrightNotice;
  console.write("\033[2J\033[44m" + title + "\033[40m\n" + std::string(79, '\xC4') + "\n");
}

void writeUsage(plat::Console& console) {
  console.write(plat::tr("\n\nAufruf z.B.: ksUtil -H (Erstellt die HD-Indexdateien)"));
  console.write(plat::tr("\n\nAufruf z.B.: ksUtil -C (Erstellt die CD-Indexdateien)\n\n\n"));
}

// The environment variable that names the configuration file when no option does.
constexpr const char* kConfigVariable = "KSUTIL_CONFIG";

// The forms of the command line on Linux.
void writeHelp(plat::Console& console) {
  console.write(plat::tr(
      "\n\nAufruf: ksutil [-c DATEI] -H|-C\n"
      "        ksutil --help\n"
      "\nz.B. ksutil -c /etc/kestal/ksutil.cfg -H\n"
      "\n  -H                  erstellt die HD-Indexdateien\n"
      "  -C                  erstellt die CD-Indexdateien\n"
      "  -c, --config DATEI  liest DATEI statt ksutil.cfg im aktuellen Verzeichnis\n"
      "                      (ohne -c: die Umgebungsvariable KSUTIL_CONFIG) und l\x84uft\n"
      "                      in ihrem Verzeichnis: relative Pfade gelten dort\n"
      "  --help              zeigt diesen Text (-h ist -H)\n\n"));
}

void cannotOpen(IndexRun& run, const std::string& name) {
  run.console.print(plat::tr("Err: Ich kann die Datei %s nicht oeffnen !?!\n"),
                    run.files.shown(name).c_str());
}

// The settings of the run kind from the lines read, with every DRIVE line mapped.
bool takeSettings(IndexRun& run, bool cd) {
  if (!run.configLines) {
    cannotOpen(run, run.configFileName);
    return false;
  }
  run.settings = parseKsutilSettings(*run.configLines, cd);
  run.files.drives = run.settings.drives;
  return true;
}

void cannotWrite(IndexRun& run, const std::string& name) {
  run.console.print(plat::tr("Err: Ich kann die Datei %s nicht schreiben !?!\n"),
                    run.files.shown(name).c_str());
}

// The new index files of the run. They are written under temporary names beside the old
// ones, which stay untouched until the new set is complete and is put in their place.
struct NewIndexFiles {
  explicit NewIndexFiles(plat::FileTable& files)
      : main(files), path(files), desc(files), longNames(files) {}
  plat::FileReplacement main, path, desc, longNames;
  LongNameWriter longNameList;
};

// A name with a drive letter no DRIVE line maps cannot become a path at all.
void sayWhyNotCreated(IndexRun& run, const std::string& name) {
  if (!name.empty() && !run.files.native(name))
    run.console.print("     %s\n\n", unmappedDriveText(run.files.shown(name)).c_str());
  else
    run.console.write(plat::tr("     Ist der Pfad angelegt ?\n\n"));
}

// Creates the new files in the order main, path, description, long-name index, so that a
// missing name or directory is reported before anything is written.
bool createIndexFiles(IndexRun& run, NewIndexFiles& set) {
  KsutilSettings& s = run.settings;
  s.longIndex = longIndexName(run.files, s.mainIndex, s.longIndex);
  const std::pair<plat::FileReplacement*, const std::string*> order[] = {
      {&set.main, &s.mainIndex}, {&set.path, &s.pathIndex}, {&set.desc, &s.descIndex},
      {&set.longNames, &s.longIndex}};
  for (const auto& item : order) {
    if (!item.first->create(*item.second)) {
      cannotOpen(run, *item.second);
      sayWhyNotCreated(run, *item.second);
      return false;
    }
  }
  return true;
}

// Writes the long-name index, tied to the finished main index by its size and time.
bool writeLongNames(IndexRun& run, NewIndexFiles& set) {
  if (set.longNameList.write(set.longNames.file(), mainIndexStamp(set.main.finishedInfo())))
    return true;
  if (set.longNameList.temporaryFilesFailed())
    run.console.print(
        plat::tr("Err: Ich kann keine Zwischendatei in %s anlegen oder schreiben !?! (TMPDIR)\n"),
        run.files.shown(plat::temporaryDirectory()).c_str());
  else
    cannotWrite(run, set.longNames.target());
  return false;
}

// Puts every written byte on the disk; reports the first file that failed. The main index
// is finished first: the long-name index holds its final size and time.
bool finishIndexFiles(IndexRun& run, NewIndexFiles& set, const IndexWriter& writer) {
  if (!set.main.finish()) {
    cannotWrite(run, set.main.target());
    return false;
  }
  if (!writeLongNames(run, set)) return false;
  for (plat::FileReplacement* file : {&set.path, &set.desc, &set.longNames}) {
    if (!file->finish()) {
      cannotWrite(run, file->target());
      return false;
    }
  }
  if (writer.failed()) {
    cannotWrite(run, set.main.target());
    return false;
  }
  return true;
}

// Renames the new files into place while readers are locked out, so that a reader sees
// either the old set or the new one. The main index comes last for readers that do not
// use the lock.
bool putIndexFilesInPlace(IndexRun& run, NewIndexFiles& set, FileLists& lists) {
  IndexSetLock lock(run.files, run.settings.mainIndex, plat::Lock::Exclusive);
  for (plat::FileReplacement* file : {&set.desc, &set.path, &set.longNames, &set.main}) {
    if (!file->commit()) {
      cannotWrite(run, file->target());
      return false;
    }
  }
  if (!lists.commit()) {
    cannotWrite(run, lists.failed());
    return false;
  }
  return true;
}

// The file lists of the run, created beside their targets before any area is read.
bool createFileLists(IndexRun& run, FileLists& lists) {
  if (lists.create()) return true;
  cannotOpen(run, lists.failed());
  run.console.write(plat::tr("     Ist der Pfad angelegt ?\n\n"));
  return false;
}

bool finishFileLists(IndexRun& run, FileLists& lists) {
  if (lists.finish()) return true;
  cannotWrite(run, lists.failed());
  return false;
}

// The area line as shown on the console: a password is not shown.
std::string withoutPassword(const std::string& line) {
  size_t bang = line.find('!');
  return bang == std::string::npos ? line : line.substr(0, bang + 1) + "***";
}

// What went into the index: after each area, and for the whole run at its end.
void showCounts(IndexRun& run, const char* format, const IndexCounts& counts) {
  run.console.print(plat::tr(format), counts.files, counts.longNames, counts.notOnDisk);
}

void showAreaCounts(IndexRun& run, const IndexCounts& counts) {
  showCounts(run, plat::trMark("  Dateien: %d, lange Namen: %d, nicht auf der Platte: %d\n"),
             counts);
}

void showTotal(IndexRun& run, const IndexCounts& counts) {
  showCounts(run,
             plat::trMark("Gesamt - Dateien: %d, lange Namen: %d, nicht auf der Platte: %d\n"),
             counts);
}

// Returns false when an area could not be indexed as its line says: the line was refused,
// its list or a directory of it could not be read.
bool areaPass(IndexRun& run, IndexWriter& writer, FileLists& fileLists) {
  bool complete = true;
  const std::string prefix = run.settings.areaPrefix();
  const AreaLists areaLists(*run.configLines);
  const AreaRun areaRun{run.settings, areaLists, run.files, run.console, writer,
                        fileLists.generated()};
  // Drive letters apply from their line on: the area pass maps them anew as it meets them.
  run.files.drives = plat::DriveMap();
  for (const ConfigLine& config : *run.configLines) {
    const std::string& line = config.upper;
    if (config.skipped() || applyDriveLine(line, config.written, run.files.drives)) continue;
    if (line.compare(0, 3, prefix) != 0) continue;
    AreaLine area;
    AreaLineError error = parseAreaLine(line, area);
    if (error != AreaLineError::None) {
      run.console.print(plat::tr("Err: Bereichszeile abgewiesen (%s): %s\n"),
                        plat::tr(areaLineErrorText(error)), withoutPassword(line).c_str());
      complete = false;
      continue;
    }
    IndexCounts before = writer.counts();
    // The area's DIR.BBS is looked for only for a list: the lookup reads the directory.
    if (fileLists.writesAny())
      fileLists.beginArea(areaName(run.files, area.directory),
                          areaDescription(run.files, area.directory));
    if (!processArea(area, areaRun)) complete = false;
    showAreaCounts(run, writer.counts() - before);
  }
  return complete;
}

int indexRun(IndexRun& run, bool cd) {
  if (!takeSettings(run, cd)) return kExitFailure;
  NewIndexFiles set(run.files);
  if (!createIndexFiles(run, set)) return kExitFailure;
  IndexWriter writer(set.main.file(), set.path.file(), set.desc.file(), run.settings.cd);
  writer.keepLongNames(&set.longNameList);
  FileLists lists(run.files, run.settings, plat::secondsNow());
  if (!createFileLists(run, lists)) return kExitFailure;
  writer.tell(&lists);
  // An area that cannot be indexed as written fails the run, for cron to report it, but
  // the other areas still get their new index.
  bool complete = areaPass(run, writer, lists);
  if (!finishIndexFiles(run, set, writer) || !finishFileLists(run, lists) ||
      !putIndexFilesInPlace(run, set, lists))
    return kExitFailure;
  showTotal(run, writer.counts());
  return complete ? kExitNormal : kExitFailure;
}

// Speaks the language a LANGUAGE line of the configuration names, which overrides the
// locale's; read before the first text is shown. Returns the language when it has no
// catalog: the locale's language stays until that has been said.
std::string useConfiguredLanguage(IndexRun& run) {
  if (!run.configLines) return std::string();  // the settings pass reports it
  std::string language = configuredLanguage(*run.configLines);
  if (language.empty()) return std::string();
  return plat::useLanguage(language) ? std::string() : language;
}

void sayUnknownLanguage(IndexRun& run, const std::string& language) {
  run.console.print(plat::tr("Err: Keine Texte f\x81r die Sprache %s, es bleibt Deutsch\n"),
                    language.c_str());
  plat::useLanguage("de");
}

}  // namespace

int runKsutil(const std::vector<std::string>& given, IndexRun& run) {
  CommandLine line = readCommandLine(given, kConfigVariable);
  const std::vector<std::string>& args = line.args;
  run.configFileName = ksutilConfigName(args.empty() ? std::string() : args[0]);
  if (!line.configFile.empty()) run.configFileName = enterConfigDirectory(line.configFile);
  run.configLines = readConfigFile(run.files, run.configFileName, kKsutilLineLength);
  std::string unknownLanguage = useConfiguredLanguage(run);
  writeBanner(run.console);
  if (!unknownLanguage.empty()) sayUnknownLanguage(run, unknownLanguage);
  std::string kind = args.size() == 2 ? upperCopy(args[1]) : std::string();
  // Only the long form: the argument is upper-cased, so -h is a hard-disk run.
  if (args.size() == 2 && args[1] == "--help") {
    writeHelp(run.console);
    run.console.flush();
    return 0;
  }
  if (kind != "-H" && kind != "-C") {
    writeUsage(run.console);
    run.console.flush();
    return kExitNormal;
  }
  int code = indexRun(run, kind == "-C");
  run.files.closeAll();
  run.console.flush();
  run.errors.flush();
  return code;
}

}  // namespace ks
