#include "convert/converter_run.h"

#include "convert/area_list.h"
#include "platform/environment.h"
#include "platform/file_replacement.h"
#include "platform/translation.h"

namespace ks {

void ConverterRun::write(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), areaList) != text.size()) writeFailed = true;
}

bool ConverterRun::readRecord(std::vector<unsigned char>& record) {
  size_t n = std::fread(record.data(), 1, record.size(), source);
  if (n == record.size()) return true;
  if (std::ferror(source)) readFailed = true;
  return false;
}

namespace {

// Ends the run after its message; 2 is the code of every failure but a missing source.
int stop(ConverterRun& run, int code = 2) {
  run.files.closeAll();
  run.console.flush();
  return code;
}

// Whether the source holds whole records only; a size that does not fit means a layout
// this converter does not know, and every offset would read the wrong bytes.
bool wholeRecords(ConverterRun& run, size_t recordSize) {
  plat::FileInfo info;
  return run.files.stat(run.sourcePath, info) && info.size % static_cast<int64_t>(recordSize) == 0;
}

}  // namespace

int runConverter(const std::vector<std::string>& args, const ConverterTexts& texts,
                 ConverterRun& run, void (*convert)(ConverterRun& run)) {
  run.console.write(std::string("\033[2J\n") + plat::tr(texts.banner) + "\n");
  size_t count = args.empty() ? 0 : args.size() - 1;
  if (count == 0) {
    run.console.write(plat::tr(texts.usage));
    run.console.flush();
    return 0;
  }
  run.outputName = args[1];
  run.systemDirectory = count >= 2 ? args[2] : std::string();
  if (count == 1) {
    run.systemDirectory = plat::environmentValue(texts.environmentVariable);
    if (run.systemDirectory.empty()) {
      run.console.write(plat::tr(texts.usage));
      run.console.flush();
      return 0;
    }
  }
  if (run.systemDirectory.empty() || run.systemDirectory.back() != '\\')
    run.systemDirectory += '\\';

  // The new area list replaces the old one only when it is complete.
  plat::FileReplacement areaList(run.files);
  run.areaList = areaList.create(run.outputName);
  if (!run.areaList) {
    run.console.print(plat::tr(" Kann die Ausgabedatei %s nicht anlegen !\n\n"),
                      run.outputName.c_str());
    return stop(run);
  }
  run.sourcePath = run.systemDirectory + texts.sourceName;
  run.source = run.files.open(run.sourcePath, "rb");
  if (!run.source) {
    run.console.print(plat::tr(" Konnte %s im Verz: %s nicht finden !\n\n"), texts.sourceName,
                      run.systemDirectory.c_str());
    return stop(run, 1);
  }
  if (!wholeRecords(run, texts.recordSize)) {
    run.console.print(
        plat::tr(" %s besteht nicht aus ganzen S\x84tzen zu %zu Bytes, nichts umgesetzt !\n\n"),
        texts.sourceName, texts.recordSize);
    return stop(run);
  }
  run.console.write("\n");

  convert(run);

  run.files.close(run.source);
  if (run.readFailed) {
    run.console.print(plat::tr(" Fehler beim Lesen von %s !\n\n"), texts.sourceName);
    return stop(run);
  }
  run.write(areaListEnd());
  run.areaList = nullptr;
  if (run.writeFailed || !areaList.finish() || !areaList.commit()) {
    run.console.print(plat::tr(" Fehler beim Schreiben von %s !\n\n"), run.outputName.c_str());
    return stop(run);
  }
  run.console.write(plat::tr("\n\nDone.\n\n"));
  run.console.flush();
  return 0;
}

}  // namespace ks
