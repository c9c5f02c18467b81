#include "convert/proboard.h"

#include <cstdio>

#include "convert/area_list.h"
#include "platform/translation.h"

namespace ks {

namespace {

const ConverterTexts kTexts = {
    plat::trMark("PB2KST2 - Converting Util ProBoard to Kestal"),
    plat::trMark("\n"
                 " Use: PB2KST2 <Ausgabedatei> <ProBoard-Path>\n"
                 "\n\n"
                 " <Ausgabeidatei> = Geben Sie hier die Ausgabedatei an\n"
                 " <ProBoard-Path> = Vollst\x84ndige Pathangabe zum Proboardsystemverz.\n"
                 "                   Alternativ k\x94nnen Sie auch in die Variable:\n"
                 "                   \xEFSET PB=X:\\PATH\xEF angeben.\n"
                 " Beispiel:\n"
                 "\n"
                 "           PB2KST2 C:\\KESTAL\\AREAS.TXT C:\\PB\n"
                 "\n"),
    "PB",
    "FILECFG.PRO",
    kProBoardRecordSize,
};

std::string zeroEnded(const unsigned char* record, size_t offset, size_t end) {
  size_t n = offset;
  while (n < end && record[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(record + offset), n - offset);
}

// One pass over FILECFG.PRO for the areas of one kind.
void convertPass(ConverterRun& run, bool cd) {
  std::vector<unsigned char> record(kProBoardRecordSize);
  long number = 0;
  while (run.readRecord(record)) {
    ++number;
    ProBoardArea area = decodeProBoardArea(record.data());
    if (area.kind != (cd ? 1 : 0) || area.directory.empty()) continue;
    run.write(areaListLine(cd, area.directory, area.listName));
    const char* pass = cd ? plat::tr("  Process CD: ") : plat::tr("  Process HD: ");
    run.console.write(progressLine(pass, number, area.name));
  }
}

void convert(ConverterRun& run) {
  convertPass(run, false);
  std::rewind(run.source);
  run.console.write("\n");
  convertPass(run, true);
}

}  // namespace

ProBoardArea decodeProBoardArea(const unsigned char* record) {
  ProBoardArea area;
  area.name = zeroEnded(record, 0, 80);
  area.listName = zeroEnded(record, 80, 160);
  area.directory = zeroEnded(record, 160, 246);
  area.kind = record[246];
  return area;
}

int runPb2kst2(const std::vector<std::string>& args, ConverterRun& run) {
  return runConverter(args, kTexts, run, convert);
}

}  // namespace ks
