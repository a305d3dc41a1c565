// What must hold before the engine opens a study database file: SQLite opens
// the file and its companions (-wal, -shm, -journal) by name and follows a
// link there, so each is checked first, and the folder must be one nobody
// else can plant a link in between the check and the open.
#pragma once

#include <string>

namespace ardeno::studydb {

// Throws ardeno::Error (SQLITE_CANTOPEN) naming the file when the study file or
// a companion is a symbolic link or not a regular file, or when the folder that
// holds them can be changed by group or others or belongs to another user (not
// root). Each failure gives its fix.
void RequireSafeStudyFile(const std::string& path);

}  // namespace ardeno::studydb
