// The study database on a PostgreSQL server, through libpq. One connection per
// process and target, shared by every logical connection like the file's handle.
// The connection, each result and each statement prepared on the server are
// held by owners that let them go on every path, a throw included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "studydb/database_handle.h"

struct pg_conn;

namespace ardeno::studydb {

struct ConnectionFinisher {
  void operator()(pg_conn* connection) const;
};
using OwnedServerConnection = std::unique_ptr<pg_conn, ConnectionFinisher>;

// Rows for a copy into a table, in COPY's text format: each row's fields in
// order, then EndRow. Texts are as text parameters give them.
class CopyRows {
 public:
  CopyRows& Text(std::string_view text);
  CopyRows& Number(std::int64_t number);
  CopyRows& Time(const DateTime& when);
  CopyRows& Null();
  void EndRow();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const std::string& text() const { return text_; }

 private:
  void Separate();

  std::string text_;
  std::size_t count_ = 0;
  bool rowBegun_ = false;
  // The upload's rows share their update times: each is formatted once.
  std::optional<DateTime> lastTime_;
  std::string lastTimeText_;
};

class PostgresHandle : public DatabaseHandle {
 public:
  // Connects to the server the target's data source names (a postgresql:// URL
  // or a libpq connection string). The password is the one the URL holds, else
  // PGPASSWORD or ~/.pgpass as libpq finds them, else the target's password
  // when the server asks for one.
  static std::unique_ptr<PostgresHandle> Open(const ConnectionTarget& target);

  const Engine& engine() const override;
  std::unique_ptr<Cursor> Run(const std::string& sql, const Parameters& params) override;
  // In single-row mode: the server sends the rows as they are stepped to.
  std::unique_ptr<Cursor> Stream(const std::string& sql, const Parameters& params) override;
  void RunScript(const std::string& script) override;
  void BeginTransaction() override { RunScript("BEGIN"); }
  bool InTransaction() const override;
  std::int64_t LastInsertedKey() override;
  std::vector<Value> InsertAndReadBack(const std::string& table,
                                       const std::vector<std::string>& columns,
                                       const Parameters& values,
                                       const std::vector<std::string>& readColumns) override;
  bool StillCurrent() const override;
  UnitWriter MakeUnitWriter() override;

  // A row the server refused: which row, the server's description, its
  // SQLSTATE and the table it names (for a constraint).
  struct Refusal {
    std::size_t row = 0;
    std::string description;
    std::string state;
    std::string table;
  };
  // Copies the rows into the table's columns (names separated by commas),
  // inside the transaction open: StartCopy sends them, FinishCopy waits for the
  // server's answer, so the caller can prepare the next rows meanwhile. On a
  // refusal the transaction is to be rolled back. Both throw ConnectionLost when
  // the connection goes, ardeno::Error otherwise.
  void StartCopy(const std::string& table, const std::string& columns, const CopyRows& rows);
  std::optional<Refusal> FinishCopy(const CopyRows& rows);
  // New keys of the table's identity column, taken together from its sequence.
  std::vector<std::int64_t> NewKeys(const std::string& table, const std::string& column,
                                    std::size_t count);

  // What a result column is read from: its table and column names, and
  // whether it is a Yes/No column. Looked up once per column and cached.
  struct ColumnSource {
    std::string table;
    std::string column;
    bool yesNo = false;
  };
  const ColumnSource& SourceOf(unsigned tableOid, int columnNumber);

  // Lets a statement prepared on the server go. Inside a failed transaction
  // the server takes no command but the rollback, so it goes once that is done.
  void ReleasePrepared(const std::string& name);

  // The client library's connection, for what this interface does not wrap.
  pg_conn* native() const { return connection_.get(); }

 private:
  explicit PostgresHandle(OwnedServerConnection connection)
      : connection_(std::move(connection)) {}

  pg_conn* get() const { return connection_.get(); }
  // Lets go the prepared statements a failed transaction kept.
  void ReleaseKeptStatements();

  // A copy through a temporary table, for a table whose row security applies
  // to the connected role: the server takes no COPY into one.
  struct StagedCopy {
    std::string table, columns, stage;
  };
  bool RowSecurityApplies(const std::string& table);
  std::string StageFor(const std::string& table, const std::string& columns);
  std::optional<Refusal> InsertStaged(const StagedCopy& staged);

  OwnedServerConnection connection_;
  std::map<std::pair<unsigned, int>, ColumnSource> sources_;
  std::map<std::string, bool> rowSecurity_;  // by table, once per connection
  std::optional<StagedCopy> staged_;         // the copy in flight, when staged
  std::vector<std::string> keptStatements_;
};

}  // namespace ardeno::studydb
