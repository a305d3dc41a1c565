// The password a toolbox command opens a study database with, and where it came
// from: the first line of the --password-file, else the database_password
// setting of the program folder that holds the database (ArdenoSync.conf beside
// it, overridden by ARDENO_DATABASE_PASSWORD). Never taken from the command line,
// a server address written there included.
#pragma once

#include <string>

#include "platform/settings.h"
#include "studydb/connection_string.h"
#include "tools/command_line.h"

namespace ardeno::tools {

inline constexpr const char* kPasswordFileOption = "--password-file";

struct StudyPassword {
  std::string password;
  std::string source;           // named in errors instead of the value
  platform::Settings settings;  // of the database's folder
};

// Throws UsageError, with the fix, when the database named on the command line
// is a server address that holds a password: every user of the machine can
// read a command line.
void RefusePasswordInAddress(const std::string& database);

// Twenty letters and digits from the system's entropy source.
std::string NewRandomPassword();

// Puts database_password = password into the settings file: a new file made
// private to its owner, or a private one that sets no password yet. Throws
// ardeno::Error, with the fix, for a file that others can read.
void WritePasswordSetting(const std::string& settingsFile, const std::string& password);

// The first line of a password file; throws ardeno::Error when it has none.
std::string ReadPasswordFile(const std::string& path);

StudyPassword ResolveStudyPassword(const ParsedArguments& parsed, const std::string& database);

// The file and password as a connection target.
studydb::ConnectionTarget StudyTarget(const std::string& database, const StudyPassword& password);

}  // namespace ardeno::tools
