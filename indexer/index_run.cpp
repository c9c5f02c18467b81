#include "indexer/index_run.h"

#include "common/copyright.h"
#include "common/text.h"
#include "indexer/area_line.h"
#include "indexer/description_extraction.h"
#include "common/index_files.h"
#include "platform/text_file.h"

namespace ks {

namespace {

const char* const kTitle = " KsUtil V1.03a";

void writeBanner(plat::Console& console) {
  std::string title = kTitle;
  title.resize(79 - std::string(kCopyrightNotice).size(), ' ');
  title += kCopyrightNotice;
  console.write("\033[2J\033[44m" + title + "\033[40m\n" + std::string(79, '\xC4') + "\n");
}

void writeUsage(plat::Console& console) {
  console.write("\n\nAufruf z.B.: ksUtil -H (Erstellt die HD-Indexdateien)");
  console.write("\n\nAufruf z.B.: ksUtil -C (Erstellt die CD-Indexdateien)\n\n\n");
}

void cannotOpen(IndexRun& run, const std::string& name) {
  run.console.print("Err: Ich kann die Datei %s nicht oeffnen !?!\n", run.files.shown(name).c_str());
}

// Reads the configuration lines, trimmed and upper-cased, handing each non-comment line
// with its written form to apply.
template <typename Apply>
void readConfigLines(FILE* file, Apply apply) {
  std::string written, line;
  while (plat::readLine(file, written, kKsutilLineLength)) {
    trimBoth(written);
    line = upperCopy(written);
    if (!line.empty() && line[0] != ';') apply(line, written);
  }
}

bool readSettings(IndexRun& run) {
  FILE* file = run.files.open(run.configFileName, "r");
  if (!file) {
    cannotOpen(run, run.configFileName);
    return false;
  }
  readConfigLines(file, [&](const std::string& line, const std::string& written) {
    applySetting(run.settings, line, written, run.files.drives);
  });
  run.files.close(file);
  run.settings.continuation += ' ';
  return true;
}

// Creates each index file once as a text file, so that a missing name or directory is
// reported before anything is written.
bool indexFilesCreatable(IndexRun& run) {
  const KsutilSettings& s = run.settings;
  for (const std::string* name : {&s.mainIndex, &s.pathIndex, &s.descIndex}) {
    FILE* file = run.files.open(*name, "w");
    if (!file) {
      cannotOpen(run, *name);
      run.console.write("     Ist der Pfad angelegt ?\n\n");
      return false;
    }
    run.files.close(file);
  }
  return true;
}

// The area line as shown on the console: a password is not shown.
std::string withoutPassword(const std::string& line) {
  size_t bang = line.find('!');
  return bang == std::string::npos ? line : line.substr(0, bang + 1) + "***";
}

void areaPass(IndexRun& run, FILE* config, IndexWriter& writer) {
  const std::string prefix = run.settings.areaPrefix();
  // Drive letters apply from their line on: the area pass maps them anew as it meets them.
  run.files.drives = plat::DriveMap();
  readConfigLines(config, [&](const std::string& line, const std::string& written) {
    if (applyDriveLine(line, written, run.files.drives)) return;
    if (line.compare(0, 3, prefix) != 0) return;
    AreaLine area;
    AreaLineError error = parseAreaLine(line, area);
    if (error != AreaLineError::None) {
      run.console.print("Err: Bereichszeile abgewiesen (%s): %s\n", areaLineErrorText(error),
                        withoutPassword(line).c_str());
      return;
    }
    processArea(area, run.settings, run.files, run.console, writer);
  });
}

int indexRun(IndexRun& run) {
  if (!readSettings(run)) return 1;
  FILE* config = run.files.open(run.configFileName, "r");
  if (!config) {
    cannotOpen(run, run.configFileName);
    return 1;
  }
  if (!indexFilesCreatable(run)) return 1;
  const KsutilSettings& s = run.settings;
  FILE* pathIndex = run.files.open(s.pathIndex, "wb");
  FILE* mainIndex = pathIndex ? run.files.open(s.mainIndex, "wb") : nullptr;
  FILE* descIndex = mainIndex ? run.files.open(s.descIndex, "wb") : nullptr;
  if (!descIndex) {
    run.errors.write(
        "\nDatei kann nicht ge\x94"
        "ffnet werden\n\n");
    return 1;
  }
  IndexWriter writer(mainIndex, pathIndex, descIndex, s.cd);
  areaPass(run, config, writer);
  return 0;
}

}  // namespace

int runKsutil(const std::vector<std::string>& args, IndexRun& run) {
  writeBanner(run.console);
  run.configFileName = ksutilConfigName(args.empty() ? std::string() : args[0]);
  std::string kind = args.size() == 2 ? upperCopy(args[1]) : std::string();
  if (kind != "-H" && kind != "-C") {
    writeUsage(run.console);
    run.console.flush();
    return 0;
  }
  run.settings.cd = kind == "-C";
  int code = indexRun(run);
  run.files.closeAll();
  run.console.flush();
  run.errors.flush();
  return code;
}

}  // namespace ks
