// For scripts/stress.sh: checks what the parallel calls left behind. Every call ended
// normally, its response list names only complete files of its own call, each once, and
// kestal.usr holds whole records, each caller at most once, none lost beside those the
// editor deleted.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

namespace {

int problems = 0;

void problem(const std::string& text) {
  ++problems;
  if (problems <= 50) std::printf("PROBLEM: %s\n", text.c_str());
}

std::string readFile(const std::string& path, bool* exists = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string zeroEnded(const std::string& bytes, size_t at, size_t width) {
  if (at >= bytes.size()) return std::string();
  std::string field = bytes.substr(at, width);
  return field.substr(0, field.find('\0'));
}

// A packet of this call: complete, its serial its own name, addressed to the caller.
void checkPacket(const std::string& path, const std::string& name) {
  std::string bytes = readFile(path);
  std::string serial = path.substr(path.rfind('/') + 1, 8);
  if (bytes.size() < 95 || bytes.compare(bytes.size() - 3, 3, std::string(3, '\0')) != 0)
    problem(path + " is not complete");
  if (bytes.find("MSGID: 2:240/5853 " + serial + "\r") == std::string::npos)
    problem(path + " carries another serial");
  if (zeroEnded(bytes, 92, 36) != name) problem(path + " is not addressed to " + name);
}

}  // namespace

int main() {
  int calls = 0, made = 0;
  std::set<std::string> expected;  // name|address of every record a call made
  for (const std::string& worker : kstest::filesIn(".")) {
    if (worker.size() < 2 || worker[0] != 'w') continue;
    for (const std::string& file : kstest::filesIn(worker)) {
      if (file.size() < 5 || file.compare(file.size() - 4, 4, ".out") != 0) continue;
      std::string call = worker + "/" + file.substr(0, file.size() - 4);
      std::string number = file.substr(0, file.size() - 4);
      std::string name = "Caller " + worker.substr(1) + "-" + number;
      std::string address = "2:240/" + std::to_string(std::stoi(worker.substr(1)) * 10000 + std::stoi(number));
      ++calls;
      std::string rc = readFile(call + ".rc");
      if (rc != "0\n") problem(call + " ended with exit code " + rc);
      std::string out = readFile(call + ".out");
      // A call that found kestal.usr taken says so and makes no record.
      if (out.find("kestal.usr kann nicht angelegt") == std::string::npos &&
          out.find("Derzeit keine \x8E" "nderung m\x94glich") == std::string::npos) {
        expected.insert(name + "|" + address);
        ++made;
      }
      bool exists = false;
      std::istringstream rsp(readFile(call + ".rsp", &exists));
      if (!exists) problem(call + " has no response list");
      std::string line;
      std::set<std::string> listed;
      while (std::getline(rsp, line)) {
        std::string path = line.substr(line.find_first_not_of("-+^"));
        if (!listed.insert(path).second) problem(call + " names " + path + " twice");
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
          problem(call + " names a missing file " + path);
          continue;
        }
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".pkt") == 0) checkPacket(path, name);
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".tic") == 0 &&
            readFile(path).find("\r\nTo " + name + ", ") == std::string::npos)
          problem(path + " is not for " + name);
      }
    }
  }
  std::string usr = readFile("kestal.usr");
  if (usr.size() % 208 != 0) problem("kestal.usr holds a partial record");
  std::map<std::string, int> seen;
  for (size_t at = 0; at + 208 <= usr.size(); at += 208) {
    std::string key = zeroEnded(usr, at, 36) + "|" + zeroEnded(usr, at + 36, 25);
    if (++seen[key] == 2) problem("record " + key + " is there twice");
    if (!expected.count(key)) problem("record " + key + " belongs to no call");
  }
  std::istringstream deletedLog(readFile("editor.log"));
  std::string line;
  int deleted = 0;
  while (std::getline(deletedLog, line)) {
    std::string key = line.substr(line.find(' ') + 1);
    ++deleted;
    if (seen.count(key)) problem("deleted record " + key + " is back");
    expected.erase(key);
  }
  for (const std::string& key : expected)
    if (!seen.count(key)) problem("record " + key + " is lost");
  std::printf("stress: %d calls, %d records made, %d deleted by the editor, %zu in kestal.usr\n",
              calls, made, deleted, usr.size() / 208);
  if (problems == 0)
    std::printf("stress: every record whole, none lost or doubled; every response list names "
                "complete files of its own call, each once\n");
  else
    std::printf("stress: %d problems\n", problems);
  return problems == 0 ? 0 : 1;
}
