// The study tables of one protocol, table by table, every value bound.
#include "tools/study/study_tables_update.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/ascii_case.h"
#include "studydb/recordset.h"
#include "vocabulary/alert_kinds.h"

namespace ardeno::tools {

namespace {

using studydb::Parameters;
using studydb::Recordset;
using studydb::Value;

// Brings the stored rows of one protocol to a study definition. UpdateStudyTables goes from
// account to protocol, participants and questionnaires, because each step needs keys from an
// earlier one. The steps look a row up by its name or code, add or reconcile it, and for
// participants, alarms and questionnaires then remove rows whose key was not kept. TablesWriter
// writes at once and logs changes and refusals in the shared TablesUpdate. Nothing here begins or
// rolls back a transaction, and a refusal may follow earlier writes, so a caller wanting all or
// nothing must hold one around the call.
constexpr const char* kDayColumns[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};

// A value as the comparison of stored and wanted rows reads it.
std::string Shown(const Value& value) {
  // Null and empty text both read as "", and a boolean reads as 1 or 0, so a stored true equals a
  // wanted integer 1. Without this, Reconcile would see a change where there is none.
  switch (value.kind()) {
    case Value::Kind::Null: return "";
    case Value::Kind::Boolean: return value.AsBoolean() ? "1" : "0";
    default: return value.ToText();
  }
}

// "2024-01-08T09:00:00" as the date-time columns hold it.
std::string DatabaseDateTime(std::string text) {
  // Every T is replaced, so the text may hold no other. The form matters because Reconcile
  // compares dates as text; an empty date stays empty.
  std::replace(text.begin(), text.end(), 'T', ' ');
  return text;
}

// A column and the value it should hold. The name is joined into the SQL text by Reconcile, since
// a column name cannot be bound, so it must be one fixed in the code and never come from the
// workbook.
struct WantedColumn {
  std::string name;
  Value value;
};

// The one way this code reaches the tables, pairing what it writes with entries in the update's
// log. It keeps references only, so the connection and the update must outlive it.
class TablesWriter {
 public:
  TablesWriter(studydb::Connection& connection, TablesUpdate& update)
      : connection_(connection), update_(update) {}

  Recordset Query(const std::string& sql, const Parameters& params = {}) {
    Recordset rows;
    rows.Open(connection_, sql, params);
    return rows;
  }

  // Runs without logging. Callers follow it with Note, or use it for dependent rows whose removal
  // is covered by the entry of the row they belong to.
  void Run(const std::string& sql, const Parameters& params) { connection_.Execute(sql, params); }

  // Adds a row and returns its key.
  std::int64_t Add(const std::string& what, const std::string& table, const std::string& key,
                   const std::vector<WantedColumn>& columns) {
    // No row is expected to have the key -1, so this opens an empty recordset that knows the
    // table's columns, ready for AddNew.
    Recordset rows = Query("SELECT * FROM " + table + " WHERE " + key + " = -1");
    rows.AddNew();
    for (const WantedColumn& column : columns) rows.SetField(column.name, column.value);
    rows.Update();
    update_.changes.push_back("add " + what);
    // The key is read back only after Update has stored the row.
    return rows.Field(key).AsInteger();
  }

  // Updates the columns of the current row of `rows` whose stored value differs.
  void Reconcile(const std::string& what, const std::string& table, const std::string& key,
                 const Recordset& rows, const std::vector<WantedColumn>& columns) {
    // Needs a current row, and every column listed must be among those selected in rows. The
    // recordset is not read again after the writes, so callers take no more than the key from it
    // afterwards.
    std::vector<std::string> changed;
    for (const WantedColumn& column : columns) {
      const std::string stored = Shown(rows.Field(column.name));
      const std::string wanted = Shown(column.value);
      if (stored == wanted) continue;
      // One statement per differing column; columns that already match are neither written nor
      // logged.
      Run("UPDATE " + table + " SET " + column.name + " = ? WHERE " + key + " = ?",
          {column.value, rows.Field(key)});
      changed.push_back(column.name + " " + (stored.empty() ? "(empty)" : stored) + " -> " +
                        (wanted.empty() ? "(empty)" : wanted));
    }
    if (changed.empty()) return;
    // Each change ends in a semicolon and the last one is dropped: Version going from 1 to 2 on
    // protocol Mood gives "update protocol Mood: Version 1 -> 2".
    std::string text = "update " + what + ":";
    for (const std::string& change : changed) text += " " + change + ";";
    text.pop_back();
    update_.changes.push_back(text);
  }

  // The SQL must put a number in its first column, as COUNT(*) does: a null there would read as
  // empty text, on which stoll throws.
  std::int64_t Count(const std::string& sql, const Parameters& params) {
    const Recordset rows = Query(sql, params);
    return rows.Eof() ? 0 : std::stoll(Shown(rows.Field(std::size_t{0})));
  }

  // Logs the removal whether or not a row matched, so it is called only for a row that was just
  // read.
  void Remove(const std::string& what, const std::string& sql, const Parameters& params) {
    Run(sql, params);
    update_.changes.push_back("remove " + what);
  }

  // Only records the reason. The update goes on and may find more refusals, and the caller has to
  // look at the list before keeping the changes.
  void Refuse(std::string why) { update_.refusals.push_back(std::move(why)); }
  void Note(std::string change) { update_.changes.push_back(std::move(change)); }

 private:
  studydb::Connection& connection_;
  TablesUpdate& update_;
};

std::int64_t UpdateAccount(TablesWriter& writer, const StudySettings& settings) {
  const Recordset rows =
      writer.Query("SELECT AccountId, Name FROM tbl_Account WHERE Name = ?", {settings.account});
  if (rows.Eof()) {
    return writer.Add("account " + settings.account, "tbl_Account", "AccountId",
                      {{"Name", settings.account}});
  }
  // The row was found by this very name, so a change arises only where the database's comparison
  // is looser than the exact one here, for example in case.
  writer.Reconcile("account " + settings.account, "tbl_Account", "AccountId", rows,
                   {{"Name", settings.account}});
  return rows.Field("AccountId").AsInteger();
}

// The protocol is found by account and name, so one renamed in the workbook is added as a new row
// and the old row stays.
std::int64_t UpdateProtocol(TablesWriter& writer, std::int64_t accountId,
                            const StudySettings& settings, const std::string& dateModified) {
  // One list serves both adding and reconciling. DateModified is in it, so a new date alone counts
  // as a change; the caller decides whether to pass the old one.
  const std::vector<WantedColumn> columns = {
      {"AccountId", accountId},
      {"Name", settings.protocolName},
      {"Version", settings.version},
      {"DateCreated", DatabaseDateTime(settings.dateCreated)},
      {"DateModified", DatabaseDateTime(dateModified)},
      {"WirelessPassword", settings.wirelessPassword},
      {"SyncId", settings.syncId}};
  const std::string what = "protocol " + settings.protocolName;
  const Recordset rows = writer.Query(
      "SELECT * FROM tbl_Protocol WHERE AccountId = ? AND Name = ? ORDER BY ProtocolId",
      {accountId, settings.protocolName});
  if (rows.Eof()) return writer.Add(what, "tbl_Protocol", "ProtocolId", columns);
  writer.Reconcile(what, "tbl_Protocol", "ProtocolId", rows, columns);
  return rows.Field("ProtocolId").AsInteger();
}

// A participant's or questionnaire's alarms and their times.
void RemoveAlerts(TablesWriter& writer, const std::string& column, std::int64_t id) {
  // Times go first: the subquery finds them through the tbl_Alert rows, and once those were gone
  // it would match nothing and leave the times behind.
  writer.Run("DELETE FROM tbl_AlertTime WHERE AlertId IN "
             "(SELECT AlertId FROM tbl_Alert WHERE " + column + " = ?)",
             {id});
  writer.Run("DELETE FROM tbl_Alert WHERE " + column + " = ?", {id});
}

// Stored sessions are never removed, so a row they refer to stays and the update says how to
// keep it in the workbook.
bool RefusedForSessions(TablesWriter& writer, const std::string& what, std::int64_t sessions,
                        const std::string& fix) {
  // Returning true tells the caller to skip its deletes for this row; with no sessions the caller
  // goes on to remove it.
  if (sessions == 0) return false;
  writer.Refuse(what + " is not in the workbook but has " + std::to_string(sessions) +
                " stored sessions, which are never removed (fix: " + fix + ")");
  return true;
}

// Four cases: no row and no zone does nothing, a zone without a row is inserted, a row without a
// zone is deleted, and a differing zone is updated. An equal zone falls through with no write.
void UpdateZone(TablesWriter& writer, const StudyParticipant& participant) {
  const std::string what = "time zone of " + participant.code;
  const Recordset zone = writer.Query(
      "SELECT ParticipantCode, TimeZone FROM tbl_ParticipantZone WHERE ParticipantCode = ?",
      {participant.code});
  if (zone.Eof()) {
    if (participant.timeZone.empty()) return;
    writer.Run("INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone) VALUES (?, ?)",
               {participant.code, participant.timeZone});
    writer.Note("add " + what + ": " + participant.timeZone);
  } else if (participant.timeZone.empty()) {
    writer.Remove(what, "DELETE FROM tbl_ParticipantZone WHERE ParticipantCode = ?",
                  {participant.code});
  } else if (Shown(zone.Field("TimeZone")) != participant.timeZone) {
    writer.Run("UPDATE tbl_ParticipantZone SET TimeZone = ? WHERE ParticipantCode = ?",
               {participant.timeZone, participant.code});
    writer.Note("update " + what + ": " + Shown(zone.Field("TimeZone")) + " -> " +
                participant.timeZone);
  }
}

// The participants' keys by case-folded code, as the alarms refer to them.
using ParticipantKeys = std::map<std::string, std::int64_t>;

// Adds and reconciles first, then removes what is left over, and returns the keys that
// UpdateAlerts needs to turn a code into a ParticipantId.
ParticipantKeys UpdateParticipants(TablesWriter& writer, std::int64_t protocolId,
                                   const std::vector<StudyParticipant>& participants) {
  // emplace keeps the first entry for a lowered code, so the codes must differ by more than case;
  // the key of a second one would be lost and its row not counted as kept.
  ParticipantKeys keys;
  for (const StudyParticipant& participant : participants) {
    const std::vector<WantedColumn> columns = {{"ParticipantCode", participant.code},
                                               {"ProtocolId", protocolId},
                                               {"Active", participant.active ? 1 : 0}};
    const std::string what = "participant " + participant.code;
    // Looked up by code alone, not by protocol, so a participant stored under another protocol is
    // moved to this one through the ProtocolId column.
    const Recordset rows = writer.Query(
        "SELECT * FROM tbl_Participant WHERE ParticipantCode = ? ORDER BY ParticipantId",
        {participant.code});
    if (rows.Eof()) {
      std::vector<WantedColumn> added = columns;
      // Set only on a new row and left out of the reconciled columns, so a device type already
      // stored is not overwritten.
      added.push_back({"DeviceType", "Palm"});
      keys.emplace(AsciiLowered(participant.code),
                   writer.Add(what, "tbl_Participant", "ParticipantId", added));
    } else {
      writer.Reconcile(what, "tbl_Participant", "ParticipantId", rows, columns);
      keys.emplace(AsciiLowered(participant.code), rows.Field("ParticipantId").AsInteger());
    }
    UpdateZone(writer, participant);
  }
  // Read after the first pass, so it includes the rows just added; keptIds is what protects them
  // from the removal below.
  const Recordset stored = writer.Query(
      "SELECT ParticipantId, ParticipantCode FROM tbl_Participant WHERE ProtocolId = ? "
      "ORDER BY ParticipantId",
      {protocolId});
  std::set<std::int64_t> keptIds;
  for (const auto& key : keys) keptIds.insert(key.second);
  for (Recordset rows = stored; !rows.Eof(); rows.MoveNext()) {
    const std::string code = Shown(rows.Field("ParticipantCode"));
    const std::int64_t id = rows.Field("ParticipantId").AsInteger();
    if (keptIds.contains(id)) continue;
    // Sessions refer to the participant by code and not by key, hence the count over the code.
    const std::int64_t sessions = writer.Count(
        "SELECT COUNT(*) FROM tbl_DeviceSession WHERE ParticipantCode = ?", {code});
    if (RefusedForSessions(writer, "participant " + code, sessions,
                           "keep the participant in the participants sheet, with active no to "
                           "stop their HotSyncs")) {
      continue;
    }
    // Rows that hang on the participant go before the participant's own row: alarms with their
    // times, then the zone.
    RemoveAlerts(writer, "ParticipantId", id);
    writer.Run("DELETE FROM tbl_ParticipantZone WHERE ParticipantCode = ?", {code});
    writer.Remove("participant " + code, "DELETE FROM tbl_Participant WHERE ParticipantId = ?",
                  {id});
  }
  return keys;
}

// Keeps one first-item row per questionnaire. With rows 12 (A1) and 15 (B1) and a wanted A2, row
// 12 becomes A2 and row 15 is removed. Rows not flagged FirstQuestion are left alone.
void UpdateFirstItem(TablesWriter& writer, std::int64_t questionnaireId,
                     const StudyQuestionnaire& questionnaire) {
  const std::string what = "first item of " + questionnaire.name;
  Recordset rows = writer.Query(
      "SELECT * FROM tbl_Item WHERE questionnaireId = ? AND FirstQuestion = 1 ORDER BY ItemId",
      {questionnaireId});
  if (rows.Eof()) {
    writer.Add(what + ": " + questionnaire.firstItem, "tbl_Item", "ItemId",
               {{"questionnaireId", questionnaireId},
                {"Code", questionnaire.firstItem},
                {"FirstQuestion", 1}});
    return;
  }
  writer.Reconcile(what, "tbl_Item", "ItemId", rows, {{"Code", questionnaire.firstItem}});
  // Starts one row further on, since the first row was just reconciled and stays.
  for (rows.MoveNext(); !rows.Eof(); rows.MoveNext()) {
    writer.Remove("second first item " + Shown(rows.Field("Code")) + " of " + questionnaire.name,
                  "DELETE FROM tbl_Item WHERE ItemId = ?", {rows.Field("ItemId")});
  }
}

// The key of the participant of that code; the check made sure there is one.
Value ParticipantKey(const ParticipantKeys& keys, const std::string& code) {
  // Both sides are lowered, so an alarm for p01 finds participant P01. UpdateAlerts reads a null
  // as everyone, so the code has to be checked before this point.
  const auto key = keys.find(AsciiLowered(code));
  return key == keys.end() ? Value() : Value(key->second);
}

// Puts a space after each time, the last included. UpdateAlerts builds its wanted text the same
// way, and the two must stay alike or the times would be rewritten at every build.
std::string TimesText(Recordset times) {
  std::string text;
  for (; !times.Eof(); times.MoveNext()) text += Shown(times.Field("AlertTime")) + " ";
  return text;
}

// The questionnaire's tbl_Alert rows: one per schedule of a scheduled or
// perdevice alarm, each with its times; none for the other kinds.
void UpdateAlerts(TablesWriter& writer, std::int64_t questionnaireId,
                  const StudyQuestionnaire& questionnaire, const ParticipantKeys& participants) {
  const AlertKindInfo& kind = InfoOf(questionnaire.alarm.kind);
  std::set<std::int64_t> kept;
  // For kinds with no times in the study database kept stays empty, so the loop at the end removes
  // any alarm rows left from an earlier kind.
  if (kind.times == AlarmTimes::StudyDatabase) {
    // Expects one schedule per participant: a second for the same one would find the row of the
    // first and overwrite it.
    for (const AlarmSchedule& schedule : questionnaire.alarm.schedules) {
      const Value participant = schedule.participant.empty()
                                    ? Value()
                                    : ParticipantKey(participants, schedule.participant);
      std::vector<WantedColumn> columns = {{"ParticipantId", participant},
                                           {"QuestionnaireId", questionnaireId},
                                           {"Type", kind.studyAlertType}};
      // The index ties days to kDayColumns, so days[0] is Sunday and days[6] Saturday.
      for (std::size_t day = 0; day < 7; ++day) {
        columns.push_back({kDayColumns[day], schedule.days[day] ? 1 : 0});
      }
      const std::string what = "alarm of " + questionnaire.name + " for " +
                               (schedule.participant.empty() ? "everyone" : schedule.participant);
      // In SQL a comparison with = NULL is never true, so the row for everyone needs IS NULL, and
      // with it one parameter fewer.
      const Recordset rows = writer.Query(
          participant.IsNull()
              ? "SELECT * FROM tbl_Alert WHERE QuestionnaireId = ? AND ParticipantId IS NULL "
                "ORDER BY AlertId"
              : "SELECT * FROM tbl_Alert WHERE QuestionnaireId = ? AND ParticipantId = ? "
                "ORDER BY AlertId",
          participant.IsNull() ? Parameters{questionnaireId}
                               : Parameters{questionnaireId, participant});
      std::int64_t alertId = 0;
      if (rows.Eof()) {
        alertId = writer.Add(what, "tbl_Alert", "AlertId", columns);
      } else {
        writer.Reconcile(what, "tbl_Alert", "AlertId", rows, columns);
        alertId = rows.Field("AlertId").AsInteger();
      }
      kept.insert(alertId);
      std::string wantedTimes;
      for (const std::string& time : schedule.times) wantedTimes += time + " ";
      const std::string storedTimes = TimesText(writer.Query(
          "SELECT AlertTime FROM tbl_AlertTime WHERE AlertId = ? ORDER BY AlertTimeId",
          {alertId}));
      // The comparison follows the order of the times: 09:00:00 21:00:00 and 21:00:00 09:00:00
      // differ and cause a rewrite.
      if (storedTimes == wantedTimes) continue;
      // The times are replaced as a whole and inserted in the schedule's order, which the query
      // above expects back by AlertTimeId.
      writer.Run("DELETE FROM tbl_AlertTime WHERE AlertId = ?", {alertId});
      for (const std::string& time : schedule.times) {
        writer.Run("INSERT INTO tbl_AlertTime (AlertId, AlertTime) VALUES (?, ?)",
                   {alertId, time});
      }
      // Drops the trailing space; the test is needed because a schedule may have no times, and
      // pop_back on an empty string is undefined.
      if (!wantedTimes.empty()) wantedTimes.pop_back();
      writer.Note("set the times of the " + what + ": " + wantedTimes);
    }
  }
  // Whatever alarm row no schedule claimed goes, its times first.
  for (Recordset rows = writer.Query(
           "SELECT AlertId FROM tbl_Alert WHERE QuestionnaireId = ? ORDER BY AlertId",
           {questionnaireId});
       !rows.Eof(); rows.MoveNext()) {
    const std::int64_t id = rows.Field("AlertId").AsInteger();
    if (kept.contains(id)) continue;
    writer.Run("DELETE FROM tbl_AlertTime WHERE AlertId = ?", {id});
    writer.Remove("alarm " + std::to_string(id) + " of " + questionnaire.name,
                  "DELETE FROM tbl_Alert WHERE AlertId = ?", {id});
  }
}

// Participants must be up to date before this runs, as their keys go into the alarm rows.
void UpdateQuestionnaires(TablesWriter& writer, std::int64_t protocolId,
                          const std::vector<StudyQuestionnaire>& questionnaires,
                          const ParticipantKeys& participants) {
  std::set<std::int64_t> kept;
  for (const StudyQuestionnaire& questionnaire : questionnaires) {
    const std::vector<WantedColumn> columns = {{"ProtocolID", protocolId},
                                               {"Name", questionnaire.name},
                                               {"TimeoutMinutes", questionnaire.timeout},
                                               {"AllowGoBack", questionnaire.allowGoBack ? 1 : 0},
                                               {"SyncId", questionnaire.syncId}};
    const std::string what = "questionnaire " + questionnaire.name;
    // The name identifies the questionnaire within its protocol, so a renamed one is added anew
    // and its old row goes through the removal below, which stored sessions block.
    const Recordset rows = writer.Query(
        "SELECT * FROM tbl_Questionnaire WHERE ProtocolID = ? AND Name = ? "
        "ORDER BY QuestionnaireId",
        {protocolId, questionnaire.name});
    std::int64_t id = 0;
    if (rows.Eof()) {
      id = writer.Add(what, "tbl_Questionnaire", "QuestionnaireId", columns);
    } else {
      writer.Reconcile(what, "tbl_Questionnaire", "QuestionnaireId", rows, columns);
      id = rows.Field("QuestionnaireId").AsInteger();
    }
    kept.insert(id);
    UpdateFirstItem(writer, id, questionnaire);
    UpdateAlerts(writer, id, questionnaire, participants);
  }
  for (Recordset rows = writer.Query(
           "SELECT QuestionnaireId, Name FROM tbl_Questionnaire WHERE ProtocolID = ? "
           "ORDER BY QuestionnaireId",
           {protocolId});
       !rows.Eof(); rows.MoveNext()) {
    const std::int64_t id = rows.Field("QuestionnaireId").AsInteger();
    if (kept.contains(id)) continue;
    const std::string name = Shown(rows.Field("Name"));
    // Counted by protocol and name, because sessions store the questionnaire's name and other
    // protocols may use the same one.
    const std::int64_t sessions = writer.Count(
        "SELECT COUNT(*) FROM tbl_DeviceSession WHERE ProtocolId = ? AND SourceQuestionnaire = ?",
        {protocolId, name});
    if (RefusedForSessions(writer, "questionnaire " + name, sessions,
                           "keep the questionnaire in the questionnaires sheet, with its survey "
                           "rows")) {
      continue;
    }
    RemoveAlerts(writer, "QuestionnaireId", id);
    // All items of the questionnaire go here, not just the first-item row that UpdateFirstItem
    // looks after.
    writer.Run("DELETE FROM tbl_Item WHERE questionnaireId = ?", {id});
    writer.Remove("questionnaire " + name,
                  "DELETE FROM tbl_Questionnaire WHERE QuestionnaireId = ?", {id});
  }
}

}  // namespace

// An update with no changes and no refusals means the tables already matched. Refusals do not
// throw, so the caller must test for them.
TablesUpdate UpdateStudyTables(studydb::Connection& connection, const StudyDefinition& study,
                               const std::string& dateModified) {
  TablesUpdate update;
  TablesWriter writer(connection, update);
  const std::int64_t accountId = UpdateAccount(writer, study.settings);
  const std::int64_t protocolId =
      UpdateProtocol(writer, accountId, study.settings, dateModified);
  const ParticipantKeys participants =
      UpdateParticipants(writer, protocolId, study.participants);
  UpdateQuestionnaires(writer, protocolId, study.questionnaires, participants);
  return update;
}

}  // namespace ardeno::tools
