// How a PostgreSQL server takes the upload's units.
#include "studydb/postgresql/server_unit_writer.h"

#include <string>

#include "platform/ascii_case.h"
#include "platform/error.h"
#include "studydb/database_handle.h"

namespace ardeno::studydb {

namespace {

// Stores a batch of upload units in one transaction, so that it goes in whole or not at all.
// WriteAndCommit opens and ends the transaction; Write settles each unit's session id, then fills
// the session, result and ledger tables in that order. The rows of the next table are built while
// a copy runs, but that copy is finished before the next starts, since a connection carries one
// COPY at a time. TableRows keeps the unit behind each row, which lets Refused turn the server's
// row number into a unit.
constexpr const char* kSessionTable = "tbl_DeviceSession";
constexpr const char* kSessionColumns =
    "SessionID, ProtocolId, UniqueName, BeginTime, EndTime, ParticipantCode, "
    "SourceQuestionnaire, SourceAccount, LastServerUpdateTime, Dirty";
constexpr const char* kResultTable = "tbl_Result";
constexpr const char* kResultColumns =
    "SessionID, ResultTime, Item, result, LastServerUpdateTime, Dirty";
constexpr const char* kLedgerTable = "tbl_UploadLedger";
constexpr const char* kLedgerColumns =
    "ParticipantCode, HandheldDatabase, RecordUniqueId, RecordDigest, SessionID, UploadTime, "
    "HistoryId";

// The rows of one table and the unit each came from.
struct TableRows {
  const char* table;
  const char* columns;
  CopyRows rows;
  // Entry n is the unit of row n, counted from 0. A unit may have no row or several: rows from
  // units 0, 2 and 2 give {0, 2, 2}, so a refusal of row 1 belongs to unit 2.
  std::vector<std::size_t> unitOfRow;

  // Called once per row, before its first value; an extra call would shift the units of all later
  // rows.
  CopyRows& Row(std::size_t unit) {
    unitOfRow.push_back(unit);
    return rows;
  }
};

void AddLedgerEntry(TableRows& ledger, std::size_t unit, const LedgerEntry& entry,
                    std::int64_t sessionId) {
  const LedgerKey& key = entry.key;
  // COPY matches values to columns by position, so the chain keeps the order of kLedgerColumns; a
  // missing history id goes in as a null to fill the seventh place.
  CopyRows& row = ledger.Row(unit)
                      .Text(key.participantCode)
                      .Text(key.handheldDatabase)
                      .Number(key.uniqueId)
                      .Text(key.digest)
                      .Number(sessionId)
                      .Time(entry.uploadTime);
  (entry.historyId ? row.Number(*entry.historyId) : row.Null()).EndRow();
}

// A ledger entry that another HotSync stored first.
bool IsLedgerConflict(const PostgresHandle::Refusal& refusal) {
  // 23505 is PostgreSQL's unique violation. The table's name is in lower case, as the server
  // reports an unquoted name.
  return refusal.state == "23505" && refusal.table == "tbl_uploadledger";
}

// The unit of the row the server refused, when it refused one.
std::optional<UnitRefusal> Refused(const TableRows& table,
                                   const std::optional<PostgresHandle::Refusal>& refusal) {
  if (!refusal) return std::nullopt;
  // A trigger's exception names no table: the copy it stopped does.
  const std::string named = refusal->table.empty() ? AsciiLowered(table.table) : refusal->table;
  return UnitRefusal{table.unitOfRow[refusal->row], refusal->description, named,
                     IsLedgerConflict(*refusal)};
}

}  // namespace

std::optional<UnitRefusal> ServerUnitWriter::WriteAndCommit(
    const std::vector<const UploadUnit*>& units) {
  handle_.RunScript("BEGIN");
  try {
    const std::optional<UnitRefusal> refusal = Write(units);
    if (refusal) {
      handle_.RunScript("ROLLBACK");
      return refusal;
    }
  } catch (const ConnectionLost&) {
    // No ROLLBACK can be sent here: the server drops the open transaction along with the
    // connection.
    throw;
  } catch (...) {
    if (handle_.InTransaction()) handle_.RunScript("ROLLBACK");
    throw;
  }
  handle_.RunScript("COMMIT");
  return std::nullopt;
}

std::optional<UnitRefusal> ServerUnitWriter::Write(const std::vector<const UploadUnit*>& units) {
  std::size_t newSessions = 0;
  for (const UploadUnit* unit : units) newSessions += unit->newSession ? 1 : 0;
  const std::vector<std::int64_t> keys =
      handle_.NewKeys("tbl_devicesession", "sessionid", newSessions);
  std::vector<std::int64_t> sessionIds;
  sessionIds.reserve(units.size());
  // Keys go to the new sessions in unit order: for a new unit, one stored as session 70 and
  // another new one, keys {501, 502} give the ids {501, 70, 502}. With too few keys, at() throws
  // and the batch is rolled back.
  std::size_t nextKey = 0;
  for (const UploadUnit* unit : units) {
    sessionIds.push_back(unit->newSession ? keys.at(nextKey++) : unit->sessionId);
  }

  // Each table's rows are made while the server takes the table before.
  TableRows sessions{kSessionTable, kSessionColumns, {}, {}};
  for (std::size_t u = 0; u < units.size(); ++u) {
    if (!units[u]->newSession) continue;
    const DeviceSessionRow& row = *units[u]->newSession;
    sessions.Row(u)
        .Number(sessionIds[u])
        .Number(row.protocolId)
        .Text(row.uniqueName)
        .Time(row.beginTime)
        .Time(row.endTime)
        .Text(row.participantCode)
        .Text(row.sourceQuestionnaire)
        .Text(row.sourceAccount)
        .Time(row.lastServerUpdateTime)
        .Number(1)
        .EndRow();
  }
  handle_.StartCopy(sessions.table, sessions.columns, sessions.rows);

  TableRows results{kResultTable, kResultColumns, {}, {}};
  for (std::size_t u = 0; u < units.size(); ++u) {
    for (const ResultRow& row : units[u]->results) {
      results.Row(u)
          .Number(sessionIds[u])
          .Time(row.resultTime)
          .Text(row.item)
          .Text(row.result)
          .Time(row.lastServerUpdateTime)
          .Number(1)
          .EndRow();
    }
  }
  if (auto refusal = Refused(sessions, handle_.FinishCopy(sessions.rows))) return refusal;
  handle_.StartCopy(results.table, results.columns, results.rows);

  TableRows ledger{kLedgerTable, kLedgerColumns, {}, {}};
  for (std::size_t u = 0; u < units.size(); ++u) {
    const UploadUnit& unit = *units[u];
    // The session's own record is entered only with a session made now; result records are entered
    // for new and stored sessions alike.
    if (unit.newSession && unit.sessionRecord) {
      AddLedgerEntry(ledger, u, *unit.sessionRecord, sessionIds[u]);
    }
    for (const LedgerEntry& entry : unit.resultRecords) {
      AddLedgerEntry(ledger, u, entry, sessionIds[u]);
    }
  }
  if (auto refusal = Refused(results, handle_.FinishCopy(results.rows))) return refusal;
  handle_.StartCopy(ledger.table, ledger.columns, ledger.rows);
  return Refused(ledger, handle_.FinishCopy(ledger.rows));
}

}  // namespace ardeno::studydb
