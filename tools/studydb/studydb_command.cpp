// ardeno studydb init / sql. Where the password comes from is in
// study_password.h; init refuses to key a database with a password that the
// conduit beside it would not use.
#include "tools/studydb/studydb_command.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "platform/error.h"
#include "platform/password_rule.h"
#include "platform/secret_mask.h"
#include "studydb/added_tables_schema.h"
#include "studydb/audit_trail.h"
#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/engines.h"
#include "studydb/own_transaction.h"
#include "studydb/recordset.h"
#include "studydb/tab_separated_rows.h"
#include "tools/studydb/study_password.h"

namespace ardeno::tools {

namespace {

constexpr const char* kReasonOption = "--reason";

// Who changed a file, as far as the file can know: this program and the
// machine's user running it.
std::string FileActor() {
  const passwd* user = ::getpwuid(::geteuid());
  return std::string("ardeno studydb sql, user ") + (user ? user->pw_name : "unknown");
}

// The audit trail records from the first change on, also one made by hand.
void CreateWithAuditTrail(const std::string& database, const std::string& password) {
  studydb::CreateStudyDatabase(database, password);
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{database, password});
  studydb::EnsureAddedTables(connection);
}

std::string SettingsFileBeside(const std::string& database) {
  return (std::filesystem::absolute(database).parent_path() / platform::kSettingsFileName)
      .string();
}

// A database keyed with a password the conduit will not use is locked away
// from it; saying so now is cheaper than finding out at the first HotSync.
void RefuseLockOut(const std::string& database, const StudyPassword& password) {
  const std::string settingsFile = SettingsFileBeside(database);
  if (password.settings.databasePasswordIgnored) {
    throw Error(kErrRunTime,
                settingsFile + " sets database_password, but it " + password.settings.exposure +
                    ", so the setting is ignored and the database would be keyed with " +
                    password.settings.databasePasswordSource +
                    ", which locks it away once the file is made private. Fix: " +
                    password.settings.exposureFix + ", then run init again.");
  }
  if (password.password != password.settings.databasePassword) {
    throw Error(kErrRunTime,
                "the password of " + password.source +
                    " is not the database_password setting the conduit will use (" +
                    password.settings.databasePasswordSource +
                    "). Fix: put it into database_password in " + settingsFile +
                    " (chmod 600) and run init without " + kPasswordFileOption + ".");
  }
}

}  // namespace

int StudyDbInitCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {kPasswordFileOption});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("init takes one FILE");
  }
  const std::string& database = parsed.positional[0];
  if (!studydb::EngineFor(database).KeyedWithPassword()) {
    const StudyPassword password = ResolveStudyPassword(parsed, database);
    CreateWithAuditTrail(database, password.password);
    std::cout << "created the study tables in " << platform::MaskSecrets(database) << "\n";
    return 0;
  }
  StudyPassword password = ResolveStudyPassword(parsed, database);
  // The built-in default is printed in the README: a new study gets a password
  // of its own instead, kept where the conduit beside it will find it.
  const bool madePassword = password.source == platform::kBuiltInPasswordSource &&
                            !password.settings.databasePasswordIgnored;
  if (madePassword) {
    WritePasswordSetting(SettingsFileBeside(database), NewRandomPassword());
    password = ResolveStudyPassword(parsed, database);
  }
  RefuseLockOut(database, password);
  if (const auto problem = platform::UnfitNewPassword(password.password)) {
    throw Error(kErrRunTime, "the password of " + password.source + " " + *problem +
                                 ". Fix: set a longer one there, then run init again.");
  }
  CreateWithAuditTrail(database, password.password);
  std::cout << "created " << database << ", keyed with " << password.source << "\n";
  if (madePassword) {
    std::cout << "The password is new and random; only " << SettingsFileBeside(database)
              << " (private to you) holds it: keep a copy of that file somewhere safe.\n";
  }
  return 0;
}

int StudyDbSqlCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {kPasswordFileOption, kReasonOption});
  if (parsed.positional.size() < 2) throw UsageError("sql takes a FILE and a statement");
  // Values after "--" may start with "-", like negative numbers.
  studydb::Parameters values(parsed.positional.begin() + 2, parsed.positional.end());
  values.insert(values.end(), parsed.afterSeparator.begin(), parsed.afterSeparator.end());

  const std::string& database = parsed.positional[0];
  studydb::Connection connection;
  connection.Open(StudyTarget(database, ResolveStudyPassword(parsed, database)));
  studydb::Recordset rows;
  const auto reason = parsed.options.find(kReasonOption);
  if (reason == parsed.options.end()) {
    rows.Open(connection, parsed.positional[1], values);
  } else {
    studydb::EnsureAuditTrail(connection);
    studydb::InOwnTransaction(connection, [&] {
      studydb::GiveAuditReason(connection, reason->second, FileActor());
      rows.Open(connection, parsed.positional[1], values);
      studydb::EndAuditReason(connection);
    });
  }
  if (rows.FieldCount() == 0) {
    const std::int64_t changed = rows.RowsChanged();
    std::cout << changed << (changed == 1 ? " row" : " rows") << " changed\n";
    return 0;
  }
  studydb::WriteTabSeparatedRows(rows, std::cout);
  return 0;
}

}  // namespace ardeno::tools
