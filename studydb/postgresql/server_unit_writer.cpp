// How a PostgreSQL server takes the upload's units.
#include "studydb/postgresql/server_unit_writer.h"

#include <string>

#include "platform/ascii_case.h"
#include "platform/error.h"
#include "studydb/database_handle.h"

namespace ardeno::studydb {

namespace {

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
  std::vector<std::size_t> unitOfRow;

  void Add(std::size_t unit, const Parameters& row) {
    rows.Add(row);
    unitOfRow.push_back(unit);
  }
};

void AddLedgerEntry(TableRows& ledger, std::size_t unit, const LedgerEntry& entry,
                    std::int64_t sessionId) {
  const LedgerKey& key = entry.key;
  ledger.Add(unit, {key.participantCode, key.handheldDatabase, key.uniqueId, key.digest,
                    sessionId, entry.uploadTime,
                    entry.historyId ? Value(*entry.historyId) : Value()});
}

// A ledger entry that another HotSync stored first.
bool IsLedgerConflict(const PostgresHandle::Refusal& refusal) {
  return refusal.state == "23505" && refusal.table == "tbl_uploadledger";
}

}  // namespace

std::optional<UnitRefusal> ServerUnitWriter::WriteAndCommit(
    const std::vector<const UploadUnit*>& units) {
  handle_.RunScript("BEGIN");
  try {
    std::size_t newSessions = 0;
    for (const UploadUnit* unit : units) newSessions += unit->newSession ? 1 : 0;
    const std::vector<std::int64_t> keys =
        handle_.NewKeys("tbl_devicesession", "sessionid", newSessions);

    TableRows sessions{kSessionTable, kSessionColumns, {}, {}};
    TableRows results{kResultTable, kResultColumns, {}, {}};
    TableRows ledger{kLedgerTable, kLedgerColumns, {}, {}};
    std::size_t nextKey = 0;
    for (std::size_t u = 0; u < units.size(); ++u) {
      const UploadUnit& unit = *units[u];
      std::int64_t sessionId = unit.sessionId;
      if (unit.newSession) {
        const DeviceSessionRow& row = *unit.newSession;
        sessionId = keys.at(nextKey++);
        sessions.Add(u, {sessionId, row.protocolId, row.uniqueName, row.beginTime, row.endTime,
                         row.participantCode, row.sourceQuestionnaire, row.sourceAccount,
                         row.lastServerUpdateTime, std::int64_t{1}});
        if (unit.sessionRecord) AddLedgerEntry(ledger, u, *unit.sessionRecord, sessionId);
      }
      for (std::size_t r = 0; r < unit.results.size(); ++r) {
        const ResultRow& row = unit.results[r];
        results.Add(u, {sessionId, row.resultTime, row.item, row.result,
                        row.lastServerUpdateTime, std::int64_t{1}});
        AddLedgerEntry(ledger, u, unit.resultRecords[r], sessionId);
      }
    }

    for (const TableRows* table : {&sessions, &results, &ledger}) {
      const auto refusal = handle_.Copy(table->table, table->columns, table->rows);
      if (!refusal) continue;
      handle_.RunScript("ROLLBACK");
      // A trigger's exception names no table: the copy it stopped does.
      const std::string named =
          refusal->table.empty() ? AsciiLowered(table->table) : refusal->table;
      return UnitRefusal{table->unitOfRow[refusal->row], refusal->description, named,
                         IsLedgerConflict(*refusal)};
    }
  } catch (const ConnectionLost&) {
    throw;
  } catch (...) {
    if (handle_.InTransaction()) handle_.RunScript("ROLLBACK");
    throw;
  }
  handle_.RunScript("COMMIT");
  return std::nullopt;
}

}  // namespace ardeno::studydb
