// The file logs of a run and the small path routines they share: the HotSync
// log, the SQL error log, the application log, the program folder and the
// file-existence rule.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/desktop_date_time.h"

namespace ardeno {

// Folder of the running program, ending in "/", with no "//" anywhere.
std::string ProgramFolder();

// The file-existence rule: trims the caller's path in place; False for an empty
// path, one ending in "/", a folder, a hidden file or a missing file.
bool FileExists(std::string& path);

// Appends CR LF, the record, CR LF CR LF to the file, creating it when missing.
// A failed append is said on standard error and thrown on to the caller.
void AppendLogRecord(const std::string& path, const std::string& record);

// One record in "Hotsync.txt" of the program folder.
void WriteHotSyncLog(const std::string& description, const std::string& routine,
                     std::int16_t position);

// One record in "sql.txt" of the program folder.
void WriteSqlErrorLog(const std::string& sql, const std::string& description,
                      const std::string& routine);

// A new "AppLog-USER-STAMP.xml" in the program folder holding text and CR LF.
// Returns the path written.
std::string WriteAppLog(const std::string& text);

// Adds the entry to the HotSync manager's log, twice when `palm` is set (the
// second time ending in a line feed).
void WriteSyncLogEntry(const std::string& text, bool palm);

// The HotSync user's name, the empty text when it cannot be had.
std::string HotSyncUserName();

// The number text of the logs: a blank before zero or a positive number, "-" before a negative one.
std::string SignedNumberText(long long number);

}  // namespace ardeno
