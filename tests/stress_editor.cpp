// For scripts/stress.sh: rewrites and deletes records of kestal.usr through the editor's
// own file operations, in a loop, while server runs use the file. Prints one line per
// deleted record ("deleted <name>|<address>") and ends after the given seconds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "common/caller_record.h"
#include "editor/file_operations.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: stress_editor <kestal.usr> <seconds>\n");
    return 2;
  }
  std::string path = argv[1];
  std::string temp = path.substr(0, path.rfind('/') + 1) + ks::kEditorTempFile;
  std::time_t end = std::time(nullptr) + std::atoi(argv[2]);
  std::srand(static_cast<unsigned>(getpid()));
  long rewrites = 0, deletions = 0, refused = 0;
  while (std::time(nullptr) < end) {
    plat::FileTable files;
    std::vector<ks::CallerRecord> records;
    if (!ks::readAllCallerRecords(files, path, records) || records.empty()) {
      usleep(2000);
      continue;
    }
    int number = 1 + std::rand() % static_cast<int>(records.size());
    const ks::CallerRecord& read = records[static_cast<size_t>(number - 1)];
    if (std::rand() % 10 == 0) {
      if (ks::deleteRecord(files, path, temp, number, read)) {
        ++deletions;
        std::printf("deleted %s|%s\n", ks::fieldText(read.callerName).c_str(),
                    ks::fieldText(read.callerAka).c_str());
      } else {
        ++refused;
      }
    } else {
      ks::CallerRecord changed = read;
      changed.ticPathSwitch = changed.ticPathSwitch == ks::kSwitchOn ? ks::kSwitchOff : ks::kSwitchOn;
      if (ks::rewriteRecord(files, path, number, read, changed)) ++rewrites;
      else ++refused;
    }
    usleep(1000);
  }
  std::fprintf(stderr, "editor: %ld rewrites, %ld deletions, %ld refused (file taken or moved)\n",
               rewrites, deletions, refused);
  return 0;
}
