// How a PostgreSQL server takes the upload's units.
#include "studydb/postgresql/server_unit_writer.h"

#include <string>

#include "platform/error.h"
#include "studydb/database_handle.h"

namespace ardeno::studydb {

namespace {

// The result and ledger rows arrive as arrays, unnested in their order.
constexpr const char* kAddUnit =
    "WITH new_session AS ("
    " INSERT INTO tbl_DeviceSession (ProtocolId, UniqueName, BeginTime, EndTime, ParticipantCode,"
    " SourceQuestionnaire, SourceAccount, LastServerUpdateTime, Dirty)"
    " SELECT ?::bigint, ?::text, ?::timestamp, ?::timestamp, ?::text, ?::text, ?::text,"
    " ?::timestamp, 1 WHERE ?::bigint IS NULL RETURNING SessionID),"
    " unit_session AS (SELECT SessionID FROM new_session"
    " UNION ALL SELECT ?::bigint WHERE ?::bigint IS NOT NULL),"
    " results AS ("
    " INSERT INTO tbl_Result (SessionID, ResultTime, Item, result, LastServerUpdateTime, Dirty)"
    " SELECT s.SessionID, r.t, r.i, r.v, r.u, 1 FROM unit_session s,"
    " unnest(?::timestamp[], ?::text[], ?::text[], ?::timestamp[])"
    " WITH ORDINALITY AS r(t, i, v, u, n)"
    " ORDER BY r.n)"
    " INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, RecordUniqueId,"
    " RecordDigest, SessionID, UploadTime, HistoryId)"
    " SELECT l.p, l.d, l.k, l.g, s.SessionID, l.u, l.h FROM unit_session s,"
    " unnest(?::text[], ?::text[], ?::bigint[], ?::text[], ?::timestamp[], ?::bigint[])"
    " AS l(p, d, k, g, u, h)";

// A PostgreSQL array literal: each element quoted, backslash and quote escaped.
class ArrayText {
 public:
  void Add(const Value& value) {
    text_ += text_.empty() ? "{" : ",";
    if (value.IsNull()) {
      text_ += "NULL";
      return;
    }
    text_ += '"';
    for (const char c : value.ToText()) {
      if (c == '"' || c == '\\') text_ += '\\';
      text_ += c;
    }
    text_ += '"';
  }
  Value Done() const { return text_.empty() ? Value("{}") : Value(text_ + "}"); }

 private:
  std::string text_;
};

Parameters UnitValues(const UploadUnit& unit) {
  Parameters values;
  const Value stored = unit.newSession ? Value() : Value(unit.sessionId);
  if (unit.newSession) {
    const DeviceSessionRow& row = *unit.newSession;
    values = {row.protocolId,          row.uniqueName,    row.beginTime,
              row.endTime,             row.participantCode, row.sourceQuestionnaire,
              row.sourceAccount,       row.lastServerUpdateTime};
  } else {
    values.resize(8);
  }
  values.insert(values.end(), {stored, stored, stored});

  ArrayText times, items, texts, updates;
  for (const ResultRow& row : unit.results) {
    times.Add(row.resultTime);
    items.Add(row.item);
    texts.Add(row.result);
    updates.Add(row.lastServerUpdateTime);
  }
  values.insert(values.end(), {times.Done(), items.Done(), texts.Done(), updates.Done()});

  ArrayText codes, databases, ids, digests, uploads, histories;
  const auto addEntry = [&](const LedgerEntry& entry) {
    codes.Add(entry.key.participantCode);
    databases.Add(entry.key.handheldDatabase);
    ids.Add(entry.key.uniqueId);
    digests.Add(entry.key.digest);
    uploads.Add(entry.uploadTime);
    histories.Add(entry.historyId ? Value(*entry.historyId) : Value());
  };
  if (unit.newSession && unit.sessionRecord) addEntry(*unit.sessionRecord);
  for (const LedgerEntry& entry : unit.resultRecords) addEntry(entry);
  values.insert(values.end(),
                {codes.Done(), databases.Done(), ids.Done(), digests.Done(), uploads.Done(),
                 histories.Done()});
  return values;
}

constexpr const char* kTrySession =
    "INSERT INTO tbl_DeviceSession (ProtocolId, UniqueName, BeginTime, EndTime, ParticipantCode,"
    " SourceQuestionnaire, SourceAccount, LastServerUpdateTime, Dirty)"
    " VALUES (?::bigint, ?::text, ?::timestamp, ?::timestamp, ?::text, ?::text, ?::text,"
    " ?::timestamp, 1)";

// The table of a refusal that names none, as a trigger's exception does: the
// unit's session row is tried alone, in a transaction rolled back, so that a
// refused session is told as one and not as a refused answer.
std::string RefusedTable(PostgresHandle& handle, const UploadUnit& unit) {
  if (!unit.newSession) return "";
  const DeviceSessionRow& row = *unit.newSession;
  handle.RunScript("BEGIN");
  bool refused = false;
  try {
    handle.Run(kTrySession, {row.protocolId, row.uniqueName, row.beginTime, row.endTime,
                             row.participantCode, row.sourceQuestionnaire, row.sourceAccount,
                             row.lastServerUpdateTime});
  } catch (const ConnectionLost&) {
    throw;
  } catch (const Error&) {
    refused = true;
  }
  handle.RunScript("ROLLBACK");
  return refused ? "tbl_devicesession" : "";
}

// A ledger entry that another HotSync stored first.
bool IsLedgerConflict(const PostgresHandle::Refusal& refusal) {
  return refusal.state == "23505" && refusal.table == "tbl_uploadledger";
}

}  // namespace

std::optional<UnitRefusal> ServerUnitWriter::WriteAndCommit(
    const std::vector<const UploadUnit*>& units) {
  std::vector<Parameters> runs;
  runs.reserve(units.size());
  for (const UploadUnit* unit : units) runs.push_back(UnitValues(*unit));
  const std::optional<PostgresHandle::Refusal> refusal = handle_.RunAllAndCommit(kAddUnit, runs);
  if (!refusal) return std::nullopt;
  const std::string table =
      refusal->table.empty() ? RefusedTable(handle_, *units[refusal->run]) : refusal->table;
  return UnitRefusal{refusal->run, refusal->description, table, IsLedgerConflict(*refusal)};
}

}  // namespace ardeno::studydb
