// A report template with "@" macros. The first line is the caller's name and address
// (caller-chosen values that the macros put into the text); the rest is the template.
#include "fuzz/fuzz_input.h"
#include "server/macros.h"
#include "server/server_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input = kfuzz::text(data, size);
  size_t lineEnd = input.find('\n');
  std::string caller = lineEnd == std::string::npos ? input : input.substr(0, lineEnd);
  kfuzz::writeFile("report.txt", lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1));
  ks::ServerRun run(kfuzz::quiet(), false);
  run.session.callerName = caller;
  run.session.callerMailer = caller;
  ks::initMacroTable(run.macros, run.session, run.cfg.task, run.now);
  ks::setMacroValue(run.macros, ks::kYourAka, caller);
  ks::setMacroValue(run.macros, ks::kBbsName, "@YOURNAME@YOURAKA");
  size_t total = 0;
  ks::readTemplate(run.files, run.macros, "report.txt",
                   [&](const std::string& line) { total += line.size(); });
  return 0;
}
