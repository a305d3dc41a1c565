// The study database's location, GetSqlResult and ExecuteSql.
#include "studydb/sql_routines.h"

#include <exception>

#include "logs/logs.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "platform/shell_words.h"
#include "studydb/engines.h"
#include "studydb/number_text.h"
#include "studydb/recordset.h"

namespace ardeno::studydb {

namespace {

// Finds the study database and runs single statements on it for callers that do not handle
// exceptions: failures are caught here, shown in a dialog and turned into a return value.
// GetConnectionString picks the address from the settings or the program's folder. GetSqlResult is
// QueryFirstValue without the outcome, and it and ExecuteSql also log the failing statement.
void ShowOk(const std::string& text) { platform::dialogs().Show(text, platform::Buttons::Ok); }

std::string ResultText(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Integer: return SignedNumberText(value.AsInteger());
    case Value::Kind::Real: return LeadingSignText(value.AsReal());
    case Value::Kind::Text:
      // Text that reads as a number is given the leading blank or sign too, so the text "12" comes
      // out as " 12".
      return ReadsAsNumber(value.AsText()) ? LeadingSignText(value.AsText()) : value.AsText();
    default: return value.ToText();
  }
}

bool OnlyBlanks(const std::string& text) {
  // Only spaces count, so a lone tab or newline is still sent to the database; the empty text
  // passes as blank.
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::string GetConnectionString(bool& debugMode) {
  try {
    const platform::Settings settings = platform::LoadSettings();
    std::string folder = platform::files().StudyFolder();
    if (folder.find("Projects") != std::string::npos) {
      if (!debugMode) {
        debugMode = true;
        ShowOk("Debug mode ON");
      }
      folder = settings.debugFolder;
    }
    // Both refusals are thrown before an address is chosen; the catch below shows their text and
    // returns the empty connection string.
    if (!settings.databaseUrlRefusedIn.empty()) {
      throw Error(kErrRunTime, "database_url in " + settings.databaseUrlRefusedIn +
                                   " holds a password, but the file " + settings.exposure +
                                   ", so it is not used. Fix: " + settings.exposureFix);
    }
    if (!settings.databasePasswordRefusal.empty()) {
      throw Error(kErrRunTime, settings.databasePasswordRefusal);
    }
    // A server holds the database wherever the program runs from; else it is
    // the file of the folder.
    std::string address = settings.databaseUrl;
    if (address.empty()) {
      if (folder.empty() || folder.back() != '/') folder += '/';
      address = folder + kPreferredDatabaseFile;
      // Only the preferred file is looked for. The fallback's path is used without a check, so the
      // address may name a file that does not exist.
      if (!FileExists(address)) address = folder + kFallbackDatabaseFile;
    }
    return EngineFor(address).ConnectionString(address, settings.databasePassword);
  } catch (const std::exception& failure) {
    ShowOk(failure.what());
    return "";
  }
}

FirstValue QueryFirstValue(Connection& connection, const std::string& sql,
                           const Parameters& values) {
  if (sql.empty()) return {};
  try {
    Recordset result;
    result.Open(connection, sql, values);
    // Field(0) throws on a set without rows, so without this test an empty result would be
    // reported as Failed instead of NoRow.
    if (result.RecordCount() == 0) return {};
    return {FirstValue::Found::Value, ResultText(result.Field(0))};
  } catch (const std::exception& failure) {
    const std::string description = failure.what();
    ShowOk("Error - GetSqlResult " + description);
    WriteSqlErrorLog(sql, description, "GetSqlResult");
    return {FirstValue::Found::Failed, ""};
  }
}

std::string GetSqlResult(Connection& connection, const std::string& sql,
                         const Parameters& values) {
  return QueryFirstValue(connection, sql, values).text;
}

bool ExecuteSql(Connection& connection, const std::string& sql, bool useTransaction,
                const Parameters& values) {
  if (OnlyBlanks(sql)) return true;
  bool inTransaction = false;
  try {
    if (useTransaction) {
      connection.BeginTrans();
      // Set only once BeginTrans has returned and cleared only once CommitTrans has, so a failed
      // begin is not rolled back but a failed commit is.
      inTransaction = true;
    }
    connection.Execute(sql, values);
    if (useTransaction) {
      connection.CommitTrans();
      inTransaction = false;
    }
    return true;
  } catch (const std::exception& failure) {
    const std::string description = failure.what();
    if (inTransaction) {
      try {
        connection.RollbackTrans();
      } catch (const std::exception&) {
        // The statement's own failure is the one worth reporting.
      }
    }
    ShowOk("Error in ExecuteSql " + description + " " + sql);
    WriteSqlErrorLog(sql, description, "ExecuteSql");
    return false;
  }
}

}  // namespace ardeno::studydb
