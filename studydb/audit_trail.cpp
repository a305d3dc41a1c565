// Keeping, sealing and checking the audit trail.
#include "studydb/audit_trail.h"

#include <map>
#include <vector>

#include "studydb/database_handle.h"
#include "studydb/own_transaction.h"
#include "studydb/postgresql/postgresql_engine.h"
#include "studydb/postgresql/server_audit_triggers.h"
#include "studydb/recordset.h"
#include "studydb/sha256_text.h"
#include "studydb/sqlcipher/file_audit_triggers.h"

namespace ardeno::studydb {

namespace {

// Keeps a chain of hashes over the audit rows and checks it. A row's hash covers its ten fields
// and the hash of the row before, so a row changed, removed or put in between shows up as a break.
// EnsureAuditTrail splits by engine: a file gets its triggers and then has its open rows hashed
// here, while a server gets its triggers alone. VerifyAuditTrail runs that step first, walks the
// chain with the same EntryHash, and last looks up the heads kept in the sync history. The order
// of this field list is part of the hash.
constexpr const char* kTrailFields =
    "AuditId, ChangedAt, RoleName, Site, TableName, RowKey, Action, OldValues, NewValues, "
    "Reason";

bool OnServer(Connection& connection) {
  return &connection.handle()->engine() == &PostgreSqlEngine();
}

bool Holds(Connection& connection, const std::string& probe) {
  Recordset rows;
  rows.Open(connection, probe);
  // No row and Null both count as no. The answer may come as a Boolean or as a number, where
  // anything but 0 is yes.
  if (rows.Eof() || rows.Field(0).IsNull()) return false;
  const Value& value = rows.Field(0);
  return value.kind() == Value::Kind::Boolean ? value.AsBoolean() : value.AsInteger() != 0;
}

std::optional<std::string> Text(const Value& value) {
  if (value.IsNull()) return std::nullopt;
  return value.ToText();
}

// The fields of the current row, in the order the hash takes them.
std::vector<std::optional<std::string>> EntryFields(const Recordset& rows) {
  std::vector<std::optional<std::string>> fields;
  // Ten is the number of names in kTrailFields; PrevHash and Hash, which VerifyAuditTrail selects
  // after them, must stay out of the hashed fields.
  for (std::size_t i = 0; i < 10; ++i) fields.push_back(Text(rows.Field(i)));
  return fields;
}

std::string EntryHash(std::vector<std::optional<std::string>> fields,
                      const std::optional<std::string>& previous) {
  fields.push_back(previous);
  return Sha256Hex(AuditEntryText(fields));
}

// Hashes the rows after the last sealed one, in order. Rows with no hash before
// a sealed one are left as they are: verify names them. So only an unsealed
// last row leaves work, and looking at it alone keeps the check off the whole trail.
void SealFileTrail(Connection& connection) {
  if (!Holds(connection,
             "SELECT Hash IS NULL FROM tbl_AuditTrail ORDER BY AuditId DESC LIMIT 1")) {
    return;
  }
  InOwnTransaction(connection, [&] {
    Recordset last;
    last.Open(connection,
              "SELECT AuditId, Hash FROM tbl_AuditTrail WHERE Hash IS NOT NULL "
              "ORDER BY AuditId DESC LIMIT 1");
    std::optional<std::string> previous;
    // With nothing sealed yet, the walk starts at the first AuditId above 0, and that row is
    // hashed with a Null predecessor.
    std::int64_t after = 0;
    if (!last.Eof()) {
      after = last.Field(0).AsInteger();
      previous = last.Field(1).ToText();
    }
    Recordset open;
    open.Open(connection,
              std::string("SELECT ") + kTrailFields +
                  " FROM tbl_AuditTrail WHERE AuditId > ? ORDER BY AuditId",
              {after});
    for (; !open.Eof(); open.MoveNext()) {
      // With row 3 sealed and rows 4 and 5 open, row 4 takes the hash of 3 and row 5 the new hash
      // of 4, so the order by AuditId matters.
      const std::string hash = EntryHash(EntryFields(open), previous);
      connection.Execute(
          "UPDATE tbl_AuditTrail SET PrevHash = ?, Hash = ? WHERE AuditId = ? AND Hash IS NULL",
          {previous ? Value(*previous) : Value(), hash, open.Field(0)});
      previous = hash;
    }
  });
}

void EnsureFileTrail(Connection& connection) {
  if (!Holds(connection, sqlcipher::FileAuditTriggersProbe())) {
    InOwnTransaction(connection,
                     [&] { connection.ExecuteScript(sqlcipher::FileAuditTriggersScript()); });
  }
  // Runs even when the triggers were already there, since rows may have been added after the last
  // sealing.
  SealFileTrail(connection);
}

void EnsureServerTrail(Connection& connection) {
  if (Holds(connection, postgresql::kServerAuditTriggersProbe)) return;
  if (!Holds(connection, postgresql::kMayMakeAuditTriggers)) return;
  try {
    connection.ExecuteScript(postgresql::ServerAuditTriggersScript());
  } catch (...) {
    // A script that fails part-way may leave its transaction open; it is ended here, before the
    // error goes on, so that the shared handle is not left inside it.
    if (connection.handle()->InTransaction()) connection.ExecuteScript("ROLLBACK");
    throw;
  }
}

}  // namespace

void EnsureAuditTrail(Connection& connection) {
  if (OnServer(connection)) {
    EnsureServerTrail(connection);
  } else {
    EnsureFileTrail(connection);
  }
}

void GiveAuditReason(Connection& connection, const std::string& reason,
                     const std::string& fileActor) {
  if (OnServer(connection)) {
    connection.Execute(postgresql::kSetServerAuditReason, {reason});
  } else {
    connection.Execute(sqlcipher::kSetFileAuditReason, {reason, fileActor});
  }
}

void EndAuditReason(Connection& connection) {
  if (!OnServer(connection)) connection.Execute(sqlcipher::kClearFileAuditReason);
}

std::string AuditEntryText(const std::vector<std::optional<std::string>>& fields) {
  std::string text;
  for (const auto& field : fields) {
    // The length in front keeps the field borders clear whatever the text holds: "a;b" gives
    // "3:a;b;", an empty text "0:;" and Null "-;", so the last two hash differently.
    text += field ? std::to_string(field->size()) + ":" + *field + ";" : "-;";
  }
  return text;
}

TrailVerdict VerifyAuditTrail(Connection& connection) {
  // Seals a file's open rows first, so that new rows at its end are not reported as lacking a
  // hash.
  EnsureAuditTrail(connection);
  TrailVerdict verdict;
  Recordset rows;
  rows.Open(connection, std::string("SELECT ") + kTrailFields +
                            ", PrevHash, Hash FROM tbl_AuditTrail ORDER BY AuditId");
  std::map<std::string, std::int64_t> positions;  // hash → position in the chain
  std::optional<std::string> previous;
  for (; !rows.Eof(); rows.MoveNext(), ++verdict.entries) {
    const std::int64_t id = rows.Field(0).AsInteger();
    const std::optional<std::string> linked = Text(rows.Field(10));
    const std::optional<std::string> stored = Text(rows.Field(11));
    const auto bad = [&](const std::string& why) {
      verdict.firstBadRow = id;
      verdict.why = why;
    };
    if (!stored) {
      // On the first row previous is empty, so that row must have a Null PrevHash.
      bad("it has no hash, yet rows after it do: it was put in behind them");
    } else if (linked != previous) {
      bad(verdict.entries == 0 ? "the first row of the trail is not its beginning: rows "
                                 "before it were removed"
                               : "it does not follow the row before it: a row between them "
                                 "was removed or put in");
    } else if (*stored != EntryHash(EntryFields(rows), previous)) {
      bad("its fields are not the ones its hash was taken over: it was changed");
    }
    // Returns before the loop raises the count, so entries is then the number of rows that passed.
    if (verdict.firstBadRow) return verdict;
    positions[*stored] = verdict.entries;
    previous = stored;
  }
  Recordset heads;
  heads.Open(connection,
             "SELECT HistoryId, AuditHead FROM tbl_SyncHistory WHERE AuditHead IS NOT NULL "
             "ORDER BY HistoryId");
  std::int64_t reached = -1;
  for (; !heads.Eof(); heads.MoveNext(), ++verdict.heads) {
    const auto found = positions.find(heads.Field(1).ToText());
    // Equal positions pass, as two HotSyncs may record the same head when no row came between
    // them: positions 4, 4, 7 are in order, 7 then 4 is not.
    if (found == positions.end() || found->second < reached) {
      verdict.firstBadRow = heads.Field(0).AsInteger();
      verdict.badRowIsHistory = true;
      verdict.why = found == positions.end()
                        ? "the trail no longer holds the head this HotSync recorded: rows "
                          "were removed or rewritten"
                        : "its head lies before an earlier HotSync's: the trail was rewritten";
      return verdict;
    }
    reached = found->second;
  }
  return verdict;
}

}  // namespace ardeno::studydb
