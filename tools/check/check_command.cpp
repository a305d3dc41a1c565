// ardeno check PROGRAMFOLDER [HANDHELD]: the set-up of a study as a checklist,
// each item with a pass or fail mark and the fix for a failed one. Exit status
// 0 only when every item passes.
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "platform/error.h"
#include "platform/settings.h"
#include "platform/text_trim.h"
#include "studydb/connection.h"
#include "studydb/recordset.h"
#include "studydb/sql_routines.h"
#include "sync/protocol_file.h"
#include "tools/check/check_command.h"
#include "tools/check/check_list.h"
#include "tools/check/protocol_document_check.h"
#include "tools/common/program_folder_scope.h"
#include "tools/handheld_setting_reader.h"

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

// Column names compare without regard to case, as the database does.
std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void CheckSettingsFile(CheckList& list, const std::string& folder) {
  const std::string path = (fs::path(folder) / platform::kSettingsFileName).string();
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) {
    list.Pass("no " + std::string(platform::kSettingsFileName) +
              " in the program folder: built-in defaults and ARDENO_* variables apply");
    return;
  }
  list.Expect((file.st_mode & (S_IRGRP | S_IROTH)) == 0, path + " can be read only by its owner",
              "chmod 600 " + path + " (a password in a file others can read is ignored)");
}

bool CheckSchema(CheckList& list, studydb::Connection& connection) {
  bool complete = true;
  for (const auto& [table, columns] : kSchema) {
    studydb::Recordset info;
    // The table names are this file's own constants, never outside input.
    info.Open(connection, "PRAGMA table_info(" + table + ")");
    std::set<std::string> present;
    for (; !info.Eof(); info.MoveNext()) present.insert(Lowered(info.Field("name").ToText()));
    std::string missing;
    for (const std::string& column : columns) {
      if (!present.count(Lowered(column))) missing += (missing.empty() ? "" : ", ") + column;
    }
    complete = list.Expect(missing.empty(),
                           "table " + table + " has the columns the conduit uses",
                           present.empty() ? "create the table: the database was not made with "
                                             "ardeno studydb init (see docs/study-database.md)"
                                           : "add the columns " + missing) &&
               complete;
  }
  return complete;
}

struct Participant {
  std::int64_t id, protocolId;
  std::string code;
  bool palm;
};

std::vector<Participant> ActiveParticipants(studydb::Connection& connection) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT ParticipantId, ParticipantCode, ProtocolId, DeviceType = 'Palm' FROM tbl_Participant "
            "WHERE Active <> 0 ORDER BY ParticipantCode");
  std::vector<Participant> participants;
  for (; !rows.Eof(); rows.MoveNext()) {
    participants.push_back({rows.Field(0).AsInteger(),
                            rows.Field(2).IsNull() ? 0 : rows.Field(2).AsInteger(),
                            rows.Field(1).IsNull() ? "" : rows.Field(1).ToText(),
                            !rows.Field(3).IsNull() && rows.Field(3).AsInteger() != 0});
  }
  return participants;
}

void CheckParticipant(CheckList& list, studydb::Connection& connection,
                      const Participant& participant, std::set<std::string>& checkedDocuments) {
  list.Section("participant " + participant.code);
  list.Expect(participant.palm, "DeviceType is Palm",
              "UPDATE tbl_Participant SET DeviceType = 'Palm' WHERE ParticipantId = " +
                  std::to_string(participant.id));
  studydb::Recordset protocol;
  protocol.Open(connection, "SELECT Name, AccountId FROM tbl_Protocol WHERE ProtocolId = ?",
                {participant.protocolId});
  if (!list.Expect(protocol.RecordCount() > 0,
                   "protocol " + std::to_string(participant.protocolId) + " is in tbl_Protocol",
                   "add the protocol or set the participant's ProtocolId to an existing one")) {
    return;
  }
  const std::string protocolName = protocol.Field(0).IsNull() ? "" : protocol.Field(0).ToText();
  studydb::Recordset account;
  account.Open(connection, "SELECT Name FROM tbl_Account WHERE AccountId = ?",
               {protocol.Field(1).IsNull() ? studydb::Value() : protocol.Field(1)});
  const bool hasAccount = account.RecordCount() > 0 && !account.Field(0).IsNull() &&
                          !account.Field(0).ToText().empty();
  list.Expect(hasAccount, "protocol \"" + protocolName + "\" belongs to an account with a name",
              "set tbl_Protocol.AccountId to a row of tbl_Account that has a Name");

  SessionState state;
  state.accountName = hasAccount ? account.Field(0).ToText() : "";
  const std::string path = ProtocolFilePath(state, protocolName);
  if (!list.Expect(fs::is_regular_file(path), "protocol document " + path + " exists",
                   "put the protocol document there (Backup/NAME.tqv or "
                   "Backup/ACCOUNT-NAME.tqv below the program folder)")) {
    return;
  }
  if (checkedDocuments.insert(path).second) {
    CheckProtocolDocument(list, connection, path, participant.protocolId);
  }
}

void CheckHandheld(CheckList& list, studydb::Connection* connection, const std::string& folder) {
  list.Section("handheld " + folder);
  if (!list.Expect(fs::is_directory(folder), "the handheld folder exists",
                   "ardeno handheld init " + folder)) {
    return;
  }
  const platform::PalmStore store(folder);
  const std::optional<std::string> code =
      ReadHandheldSetting(store, kPersonalizationDatabase, kParticipantSetting);
  const std::string fix = "ardeno handheld setting " + folder + " " + kPersonalizationDatabase +
                          " " + kParticipantSetting + " CODE";
  if (!list.Expect(store.Exists(kPersonalizationDatabase),
                   std::string(kPersonalizationDatabase) + " is on the handheld",
                   fix + " (the database name is exact)") ||
      !list.Expect(code && !code->empty(), "the participant code (USER) is set", fix)) {
    return;
  }
  if (!connection) return;
  studydb::Recordset participant;
  participant.Open(*connection,
                   "SELECT ParticipantId FROM tbl_Participant WHERE ParticipantCode = ? AND "
                   "Active <> 0 AND DeviceType = 'Palm'",
                   {TrimBlanks(*code)});
  list.Expect(participant.RecordCount() > 0,
              "participant " + *code + " is an active Palm participant of the study database",
              "add the participant (INSERT INTO tbl_Participant (ParticipantCode, ProtocolId, "
              "Active, DeviceType) VALUES ('" + TrimBlanks(*code) +
                  "', PROTOCOL, 1, 'Palm')) or correct the code on the handheld");
}

}  // namespace

int CheckCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {});
  if (parsed.positional.empty() || parsed.positional.size() > 2 || parsed.hasSeparator) {
    throw UsageError("expected PROGRAMFOLDER and optionally HANDHELD");
  }
  const std::string& folder = parsed.positional[0];
  if (!fs::is_directory(folder)) throw Error(kErrRunTime, "no such program folder: " + folder);
  ProgramFolderScope scope(folder);
  CheckList list;
  list.Section("program folder " + folder);
  CheckSettingsFile(list, folder);

  const std::string database = StudyDatabasePath();
  studydb::Connection connection;
  bool opened = false;
  if (list.Expect(fs::is_regular_file(database), "study database " + database + " exists",
                  "ardeno studydb init " + database)) {
    try {
      OpenStudyDatabase(connection);
      opened = true;
      list.Pass("the study database opens with the password from " +
                platform::LoadSettings().databasePasswordSource);
    } catch (const Error& failure) {
      list.Fail("the study database opens: " + failure.description(),
                "set database_password in " + folder + "/" + platform::kSettingsFileName +
                    " (or ARDENO_DATABASE_PASSWORD) to the database's password, or change the "
                    "database's with ardeno studydb rekey");
    }
  }
  if (opened && CheckSchema(list, connection)) {
    const std::vector<Participant> participants = ActiveParticipants(connection);
    list.Expect(!participants.empty(), "tbl_Participant has active participants",
                "add participants with Active = 1 and DeviceType = 'Palm'");
    std::set<std::string> checkedDocuments;
    for (const Participant& participant : participants) {
      CheckParticipant(list, connection, participant, checkedDocuments);
    }
  }
  if (parsed.positional.size() == 2) {
    CheckHandheld(list, opened ? &connection : nullptr, parsed.positional[1]);
  }
  list.Print(std::cout);
  return list.AllPassed() ? 0 : 1;
}

}  // namespace ardeno::tools
