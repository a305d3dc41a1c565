// The settings of the desktop program: "ArdenoSync.conf" in the program folder
// (lines "key = value", "#" starts a comment line), each key overridden by its
// environment variable. An empty value counts as not set. A file that sets a
// secret (a password, or a database_url holding one) while group or others may
// read or change it, or another user (not root) owns it, is ignored for that
// secret, with a warning and the fix on standard error. A database_password
// the file could not give back unchanged is refused the same way, from the
// file or the environment.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace ardeno::platform {

inline constexpr const char* kSettingsFileName = "ArdenoSync.conf";
inline constexpr const char* kBuiltInPasswordSource = "the built-in default of database_password";

struct Settings {
  // database_password, ARDENO_DATABASE_PASSWORD: the key of the study database.
  std::string databasePassword = "velocity?otter";
  // wireless_password, ARDENO_WIRELESS_PASSWORD: a protocol's password when its row has none.
  std::string wirelessPassword = "heronwax";
  // debug_folder, ARDENO_DEBUG_FOLDER: the study database's folder in debug mode.
  std::string debugFolder = "/opt/ardeno/";
  // export_folder, ARDENO_EXPORT_FOLDER: where exported tables are written;
  // the program folder (ending in "/") unless set.
  std::string exportFolder;
  // database_url, ARDENO_DATABASE_URL: a PostgreSQL server holding the study
  // database (a postgresql:// URL or a libpq connection string); empty for the
  // SQLCipher file in the program folder.
  std::string databaseUrl;
  // allow_unverified_server, ARDENO_ALLOW_UNVERIFIED_SERVER: "yes" lets a
  // database_url name another machine without sslmode=verify-full or verify-ca.
  std::string allowUnverifiedServer = "no";
  // max_document_bytes, ARDENO_MAX_DOCUMENT_BYTES: the largest protocol or table
  // exchange document that is read; a bigger one is refused before parsing.
  std::size_t maxDocumentBytes = 8 * 1024 * 1024;
  // database_connect_timeout, ARDENO_DATABASE_CONNECT_TIMEOUT: seconds to wait
  // for a server to take the connection, unless the address sets
  // connect_timeout itself; 0 waits for ever.
  std::size_t databaseConnectTimeout = 10;
  // database_statement_timeout, ARDENO_DATABASE_STATEMENT_TIMEOUT: seconds a
  // server may spend on one statement before it cancels it; 0 sets no limit.
  std::size_t databaseStatementTimeout = 300;
  // upload_commit_bytes, ARDENO_UPLOAD_COMMIT_BYTES, and upload_commit_milliseconds,
  // ARDENO_UPLOAD_COMMIT_MILLISECONDS: the upload into the SQLCipher file commits
  // once this many bytes of rows were written since its last commit, or once its
  // transaction has held the file's write lock this long (0: no time bound).
  std::size_t uploadCommitBytes = 4 * 1024 * 1024;
  std::size_t uploadCommitMilliseconds = 1000;

  // Where databasePassword came from, for error texts that must never show the
  // value: "ARDENO_DATABASE_PASSWORD", "database_password in FILE" or "the
  // built-in default of database_password".
  std::string databasePasswordSource = kBuiltInPasswordSource;
  // The settings file set a database_password that was ignored because group or
  // others may read the file.
  bool databasePasswordIgnored = false;
  // Why the database_password that was set is not used, naming where it was
  // set: the settings file could not give it back unchanged (blanks at either
  // end, a control character). Empty when none was refused.
  std::string databasePasswordRefusal;
  // The settings file whose database_url was ignored because it holds a
  // password while group or others may read the file; empty when none was.
  std::string databaseUrlRefusedIn;
  // Why a secret of the settings file was ignored ("can be read by group or
  // others", "can be changed by group or others", "belongs to another user")
  // and the command that fixes it; empty when none was.
  std::string exposure;
  std::string exposureFix;
};

inline constexpr const char* kOwnedByAnotherUser = "belongs to another user";

// Why a file of that status may not hold a secret ("can be read by group or
// others", "can be changed by group or others", "belongs to another user"),
// empty when it may; and the command that fixes it.
std::string SecretFileExposure(const struct stat& file);
std::string SecretFileFix(const std::string& path, const std::string& exposure);

// Reads the settings afresh from the program folder of the environment's file
// system and from the process environment. Throws ardeno::Error when the
// settings file is not a regular file or is too big to be one.
Settings LoadSettings();
// The same for another program folder (a study's folder named on a command line).
Settings LoadSettingsFrom(const std::string& programFolder);

}  // namespace ardeno::platform
