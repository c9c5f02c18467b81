// The netmail header shared by every netmail of a run: addresses, names, date and packet
// password, prepared once for the report, refusal notice and service mails.
#pragma once
#include <string>

namespace ks {

struct NetmailHeader {
  std::string ourAddress;  // zone:net/node
  int ourZone = 0, ourNet = 0, ourNode = 0, ourPoint = 0;
  std::string callerAddress;  // zone:net/node
  int callerZone = 0, callerNet = 0, callerNode = 0, callerPoint = 0;
  std::string toName, fromName;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // year < 1900: not prepared
  std::string packetPassword;
  std::string intlLine, toptLine, fmptLine, msgidPrefix;
  bool reportForced = false;
};

}  // namespace ks
