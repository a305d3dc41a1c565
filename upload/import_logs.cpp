// What an import writes when its document holds nothing or does not parse.
#include "upload/import_logs.h"

#include "logs/logs.h"

namespace ardeno {

bool ReportUnreadDocument(const XmlParseError& error, const std::string& document,
                          const std::string& emptyText, int place) {
  if (error.errorCode == kXmlNoRootElement) {
    WriteSyncLogEntry(emptyText, true);
    return true;
  }
  WriteSyncLogEntry("There was an error parsing incoming XML:" + std::to_string(place), true);
  WriteAppLog("ERROR ****** " + error.reason + " : " + document);
  return false;
}

}  // namespace ardeno
