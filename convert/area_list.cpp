#include "convert/area_list.h"

namespace ks {

std::string areaListLine(bool cd, const std::string& directory, const std::string& listName) {
  return std::string(cd ? "CD A " : "HD A ") + directory + " " + listName + "\r\n";
}

std::string progressLine(const char* passText, long recordNumber, const std::string& areaName) {
  return std::string(passText) + "\033[1m" + std::to_string(recordNumber) + " - " + areaName +
         "\033[K\033[0m\r";
}

}  // namespace ks
