#include "convert/concord.h"

#include "convert/area_list.h"
#include "platform/translation.h"

namespace ks {

namespace {

const ConverterTexts kTexts = {
    plat::trMark("CON2KST2 - Converting Util Concord to Kestal"),
    plat::trMark("\n"
                 " Use: CON2KST2 <Ausgabedatei> <Concorde-Path>\n"
                 "\n\n"
                 " <Ausgabeidatei> = Geben Sie hier die Ausgabedatei an\n"
                 " <Concord-Path>  = Vollst\x84ndige Pathangabe zum Concordsystemverz.\n"
                 "                   Alternativ k\x94nnen Sie auch in die Variable:\n"
                 "                   \xEFSET CONCORD=X:\\PATH\xEF benutzen.\n"
                 " Beispiel:\n"
                 "\n"
                 "           CON2KST2 C:\\KESTAL\\AREAS.TXT C:\\CONCORD\n"
                 "\n"),
    "CONCORD",
    "FAREAS.DAT",
    kConcordRecordSize,
};

// Reads the text whose length byte stands at offset; false when it reaches past the record.
bool lengthPrefixed(const unsigned char* record, size_t offset, std::string& text) {
  size_t length = record[offset];
  if (offset + 1 + length > kConcordRecordSize) return false;
  text.assign(reinterpret_cast<const char*>(record + offset + 1), length);
  return true;
}

void convert(ConverterRun& run) {
  std::vector<unsigned char> record(kConcordRecordSize);
  long number = 0;
  while (run.readRecord(record)) {
    ++number;
    ConcordArea area;
    ConcordRecord kind = decodeConcordArea(record.data(), area);
    if (kind == ConcordRecord::NoDirectory) continue;
    if (kind == ConcordRecord::Damaged) {
      run.console.print(plat::tr("  Satz %ld: Textl\x84nge reicht \x81"
                                 "ber das Satzende, nicht umgesetzt"),
                        number);
      run.console.write("\033[K\n");
      continue;
    }
    run.write(areaListLine(false, area.directory, area.listName));
    run.console.write(progressLine(plat::tr("  Process HD: "), number, area.name));
  }
}

}  // namespace

ConcordRecord decodeConcordArea(const unsigned char* record, ConcordArea& area) {
  if (record[160] == 0) return ConcordRecord::NoDirectory;
  if (!lengthPrefixed(record, 8, area.name) || !lengthPrefixed(record, 160, area.directory) ||
      !lengthPrefixed(record, 311, area.listName))
    return ConcordRecord::Damaged;
  return ConcordRecord::Area;
}

int runCon2kst2(const std::vector<std::string>& args, ConverterRun& run) {
  return runConverter(args, kTexts, run, convert);
}

}  // namespace ks
