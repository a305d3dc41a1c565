// Checking the study database and its participants.
#include "tools/check/study_setup_check.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "platform/ascii_case.h"
#include "platform/error.h"
#include "platform/secret_mask.h"
#include "platform/settings.h"
#include "platform/shell_words.h"
#include "studydb/database_handle.h"
#include "studydb/key_settings.h"
#include "studydb/recordset.h"
#include "tools/check/participant_zone_check.h"
#include "tools/check/protocol_document_check.h"
#include "tools/common/program_folder_scope.h"
#include "transform/protocol_document_path.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// The tables and columns the conduit reads and writes.
const std::map<std::string, std::vector<std::string>> kSchema = {
    {"tbl_Account", {"AccountId", "Name"}},
    {"tbl_Protocol",
     {"ProtocolId", "AccountId", "Name", "Version", "DateCreated", "DateModified",
      "WirelessPassword", "SyncId"}},
    {"tbl_Participant",
     {"ParticipantId", "ParticipantCode", "ProtocolId", "Active", "DeviceType", "LastSyncTime",
      "LastSyncStatus", "Dirty"}},
    {"tbl_Questionnaire",
     {"QuestionnaireId", "ProtocolID", "Name", "TimeoutMinutes", "AllowGoBack", "SyncId"}},
    {"tbl_Item", {"questionnaireId", "Code", "FirstQuestion"}},
    {"tbl_Alert",
     {"AlertId", "ParticipantId", "QuestionnaireId", "Type", "Sunday", "Monday", "Tuesday",
      "Wednesday", "Thursday", "Friday", "Saturday"}},
    {"tbl_AlertTime", {"AlertId", "AlertTime"}},
    {"tbl_DeviceSession",
     {"SessionID", "ProtocolId", "UniqueName", "BeginTime", "EndTime", "ParticipantCode",
      "SourceQuestionnaire", "SourceAccount", "LastServerUpdateTime", "Dirty"}},
    {"tbl_Result",
     {"ResultId", "SessionID", "ResultTime", "Item", "result", "LastServerUpdateTime", "Dirty"}},
};

// NULL and empty text come out the same, so the checks below treat a NULL name or code as an empty
// one.
std::string TextOf(const studydb::Value& value) { return value.IsNull() ? "" : value.ToText(); }

// The column names of a table; none when the database has no such table.
std::set<std::string> ColumnsOf(studydb::Connection& connection, const std::string& table) {
  std::set<std::string> present;
  try {
    studydb::Recordset columns;
    // The table names are this file's own constants, never outside input.
    columns.Open(connection, "SELECT * FROM " + table + " WHERE 1 = 0");
    // The condition 1 = 0 selects no rows, yet the result still describes its columns, so the
    // names can be read from an empty table as well.
    for (std::size_t i = 0; i < columns.FieldCount(); ++i) {
      // Names are stored in lower case, and CheckSchema lowers its own before looking them up, so
      // a column spelt ProtocolId satisfies an expected ProtocolID.
      present.insert(AsciiLowered(columns.FieldName(i)));
    }
  } catch (const Error&) {
    // A missing table: reported by the caller with its fix.
  }
  return present;
}

bool CheckSchema(CheckList& list, studydb::Connection& connection) {
  bool complete = true;
  for (const auto& [table, columns] : kSchema) {
    const std::set<std::string> present = ColumnsOf(connection, table);
    std::string missing;
    for (const std::string& column : columns) {
      if (!present.count(AsciiLowered(column))) missing += (missing.empty() ? "" : ", ") + column;
    }
    // Expect stands on the left of && so that it runs for each table. With complete first, the
    // first incomplete table would short-circuit the rest and they would go unreported.
    complete = list.Expect(missing.empty(),
                           "table " + table + " has the columns the conduit uses",
                           present.empty() ? "create the table: the database was not made with "
                                             "ardeno studydb init (see docs/study-database.md)"
                                           : "add the columns " + missing) &&
               complete;
  }
  return complete;
}

// One active row of tbl_Participant, reduced to what the checks need. A protocolId of 0 stands for
// a NULL ProtocolId, and palm is set whatever the case of DeviceType.
struct Participant {
  std::int64_t id = 0, protocolId = 0;
  std::string code;
  bool palm = false;
};

// A row whose Active is NULL is left out along with the zeros, because NULL <> 0 is not true in
// SQL. The ordering by ParticipantId fixes the order of the report's sections and of the ids
// listed for shared codes.
std::vector<Participant> ActiveParticipants(studydb::Connection& connection) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT ParticipantId, ParticipantCode, ProtocolId, DeviceType FROM tbl_Participant "
            "WHERE Active <> 0 ORDER BY ParticipantId");
  std::vector<Participant> participants;
  for (; !rows.Eof(); rows.MoveNext()) {
    // The values follow the order of Participant's members, not of the SELECT list: fields 0, 2,
    // 1, 3. A change to the struct or the query must keep the two in step.
    participants.push_back({rows.Field(0).AsInteger(),
                            rows.Field(2).IsNull() ? 0 : rows.Field(2).AsInteger(),
                            TextOf(rows.Field(1)), AsciiLowered(TextOf(rows.Field(3))) == "palm"});
  }
  return participants;
}

// A HotSync finds a participant by code and takes the first row it gets, so
// a code held by two active rows leaves one of them never updated.
void CheckUniqueCodes(CheckList& list, const std::vector<Participant>& participants) {
  // Codes are grouped in lower case, so P01 and p01 count as one code. The pointers refer into the
  // caller's vector, which must not change while the map is in use.
  std::map<std::string, std::vector<const Participant*>> byCode;
  for (const Participant& p : participants) byCode[AsciiLowered(p.code)].push_back(&p);
  std::string shared;
  for (const auto& [code, holders] : byCode) {
    if (holders.size() < 2) continue;
    // The code is shown as the first holder spells it. Rows 3 with P01 and 7 with p01 give "P01
    // (ParticipantId 3, 7)", and further groups follow after a semicolon.
    shared += (shared.empty() ? "" : "; ") + holders.front()->code + " (ParticipantId";
    for (std::size_t i = 0; i < holders.size(); ++i) {
      shared += (i ? ", " : " ") + std::to_string(holders[i]->id);
    }
    shared += ")";
  }
  // Participants without a code are grouped under the empty text, so two of them are reported as
  // sharing one.
  list.Expect(shared.empty(), "every active participant has a code of their own",
              "codes held by more than one active row: " + shared +
                  "; give each its own code (UPDATE tbl_Participant SET ParticipantCode = ... "
                  "WHERE ParticipantId = ...) or set Active = 0 on the row no longer used");
}

// Follows one participant from row to protocol, account and document. A wrong device type or a
// missing account is reported and the check goes on; a missing protocol row or document file ends
// it, because the next step depends on it.
void CheckParticipant(CheckList& list, studydb::Connection& connection,
                      const Participant& participant,
                      const std::vector<CheckedParticipant>& sameProtocol,
                      std::set<std::string>& checkedDocuments) {
  list.Section("participant " + participant.code);
  list.Expect(participant.palm, "DeviceType is Palm",
              "UPDATE tbl_Participant SET DeviceType = 'Palm' WHERE ParticipantId = " +
                  std::to_string(participant.id));
  studydb::Recordset protocol;
  protocol.Open(connection, "SELECT Name, AccountId FROM tbl_Protocol WHERE ProtocolId = ?",
                {participant.protocolId});
  // Without this row there is neither a name nor an account id to build the document's path from.
  if (!list.Expect(protocol.RecordCount() > 0,
                   "protocol " + std::to_string(participant.protocolId) + " is in tbl_Protocol",
                   "add the protocol or set the participant's ProtocolId to an existing one")) {
    return;
  }
  const std::string protocolName = TextOf(protocol.Field(0));
  studydb::Recordset account;
  account.Open(connection, "SELECT Name FROM tbl_Account WHERE AccountId = ?",
               {protocol.Field(1)});
  // The record count is tested first, so that Field(0) is read only when there is a row.
  const bool hasAccount = account.RecordCount() > 0 && !TextOf(account.Field(0)).empty();
  list.Expect(hasAccount, "protocol \"" + protocolName + "\" belongs to an account with a name",
              "set tbl_Protocol.AccountId to a row of tbl_Account that has a Name");

  // With no account name the path is built from an empty one, so the document is still looked for
  // after the account item has failed.
  const std::string path =
      transform::ProtocolFilePath(hasAccount ? account.Field(0).ToText() : "", protocolName);
  if (!list.Expect(fs::is_regular_file(path), "protocol document " + path + " exists",
                   "put the protocol document there (Backup/NAME.tqv or "
                   "Backup/ACCOUNT-NAME.tqv below the program folder)")) {
    return;
  }
  // insert reports true only the first time a path is seen, so participants who share a document
  // have it checked once, in the section of the first of them. That is why sameProtocol carries
  // all active participants of the protocol, not just this one.
  if (checkedDocuments.insert(path).second) {
    CheckProtocolDocument(list, connection, path, participant.protocolId, sameProtocol);
  }
}

// In debug mode the conduit looks for the file in the debug folder, not the
// program folder; a user who does not know the rule looks in the wrong place.
std::string DebugModeRule(const std::string& folder, const platform::Settings& settings) {
  // The folder is made absolute first, so that a relative one such as "." is judged by its full
  // path, parent folders included.
  const std::string absolute = fs::absolute(folder).string();
  // A plain, case-sensitive search: /home/ProjectsOld/study matches, /home/projects/study does
  // not. Empty text tells the caller that the rule does not apply.
  if (absolute.find("Projects") == std::string::npos) return "";
  return "debug mode: the program folder's path " + absolute +
         " contains \"Projects\", so the conduit looks for the study database file and "
         "Backup/ in the debug folder " + settings.debugFolder + " (setting debug_folder), not "
         "in the program folder";
}

}  // namespace

bool CheckStudyDatabase(CheckList& list, const std::string& folder,
                        studydb::Connection& connection) {
  const platform::Settings settings = platform::LoadSettings();
  const std::string database = StudyDatabasePath();
  const std::string rule = DebugModeRule(folder, settings);
  // Listed as a pass because the rule is information, not a fault; it explains the paths named in
  // the items that follow.
  if (!rule.empty()) list.Pass(rule);
  // Only a database file can be looked for on disk. One on a server is tested by opening it,
  // further down.
  if (settings.databaseUrl.empty()) {
    std::string fix = "ardeno studydb init " + platform::ShellWord(database);
    if (!rule.empty()) {
      // The init command stays at the end of the longer advice, as the last of three ways out.
      fix = "move the program folder to a path without \"Projects\", or set debug_folder in " +
            std::string(platform::kSettingsFileName) +
            " to the folder that holds the study database, or create it there: " + fix;
    }
    if (!list.Expect(fs::is_regular_file(database), "study database " + database + " exists",
                     fix)) {
      return false;
    }
  } else {
    // The URL can carry a password, so it is masked before it reaches the report.
    list.Pass("the study database is on the server " +
              platform::MaskSecrets(settings.databaseUrl) + " (database_url)");
  }
  // An Error thrown while opening becomes a failed item and a false result, so the caller knows
  // not to use the connection.
  try {
    OpenStudyDatabase(connection);
    list.Pass("the study database opens with the password from " +
              settings.databasePasswordSource);
    // Asked only once the database is open. It adds a warning but leaves the result true, since
    // the earlier settings still open the file.
    if (connection.handle()->KeyedWithEarlierSettings()) {
      list.Warn("the study file is keyed with the earlier key settings (" +
                    std::to_string(studydb::kEarlierKdfIterations) +
                    " rounds of PBKDF2-HMAC-SHA1), which give its password up to a guesser "
                    "sooner",
                "ardeno studydb rekey " + platform::ShellWord(database) +
                    " (keys it anew with the current settings)");
    }
    return true;
  } catch (const Error& failure) {
    list.Fail("the study database opens: " + failure.description(),
              "set database_password in " + folder + "/" + platform::kSettingsFileName +
                  " (or ARDENO_DATABASE_PASSWORD) to the database's password, or change the "
                  "database's with ardeno studydb rekey");
    return false;
  }
}

void CheckParticipants(CheckList& list, studydb::Connection& connection) {
  // The schema comes first because the queries below name these columns and nothing here catches
  // the error a missing one would raise.
  if (!CheckSchema(list, connection)) return;
  const std::vector<Participant> participants = ActiveParticipants(connection);
  if (!list.Expect(!participants.empty(), "tbl_Participant has active participants",
                   "add participants with Active = 1 and DeviceType = 'Palm'")) {
    return;
  }
  CheckUniqueCodes(list, participants);
  std::map<std::int64_t, std::vector<CheckedParticipant>> byProtocol;
  // The groups are filled completely before the first participant is checked. If 3 and 7 both
  // follow protocol 1, the check of 3 already receives both; filling them in the loop below would
  // give it only 3.
  for (const Participant& p : participants) byProtocol[p.protocolId].push_back({p.id, p.code});
  std::set<std::string> checkedDocuments;
  std::vector<std::string> codes;
  for (const Participant& participant : participants) {
    CheckParticipant(list, connection, participant, byProtocol[participant.protocolId],
                     checkedDocuments);
    // Added even when CheckParticipant stopped early, so the zone check covers every active
    // participant.
    codes.push_back(participant.code);
  }
  const platform::Settings settings = platform::LoadSettings();
  // The database is identified by its URL when one is set, otherwise by its file path, the same
  // choice CheckStudyDatabase makes.
  CheckParticipantZones(list, connection,
                        settings.databaseUrl.empty() ? StudyDatabasePath() : settings.databaseUrl,
                        codes);
}

}  // namespace ardeno::tools
