// The utility class's sync log line.
#include "handheld/solvane_util.h"
#include "logs/logs.h"

namespace ardeno {

void CSolvaneUtil::WriteSyncLog(const std::string& logstring, bool Palm) {
  WriteSyncLogEntry(logstring, Palm);
}

}  // namespace ardeno
