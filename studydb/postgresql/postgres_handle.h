// The study database on a PostgreSQL server, through libpq. One connection per
// process and target, shared by every logical connection like the file's handle.
// The connection, each result and each statement prepared on the server are
// held by owners that let them go on every path, a throw included.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "studydb/database_handle.h"

struct pg_conn;

namespace ardeno::studydb {

struct ConnectionFinisher {
  void operator()(pg_conn* connection) const;
};
using OwnedServerConnection = std::unique_ptr<pg_conn, ConnectionFinisher>;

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

  // A run of a batch that the server refused: which run, the server's
  // description, its SQLSTATE and the table it names (for a constraint).
  struct Refusal {
    std::size_t run = 0;
    std::string description;
    std::string state;
    std::string table;
  };
  // Runs the statement once with each set of values inside one transaction and
  // commits it, in pipeline mode, so that a chunk of runs costs one round trip.
  // On a refusal the transaction is rolled back and the refusal returned.
  // Throws ConnectionLost when the connection goes, ardeno::Error otherwise.
  std::optional<Refusal> RunAllAndCommit(const std::string& sql,
                                         const std::vector<Parameters>& runs);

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

 private:
  explicit PostgresHandle(OwnedServerConnection connection)
      : connection_(std::move(connection)) {}

  pg_conn* get() const { return connection_.get(); }
  // Lets go the prepared statements a failed transaction kept.
  void ReleaseKeptStatements();
  // The server's name of the statement, prepared on first use.
  const std::string& PreparedName(const std::string& sql);

  OwnedServerConnection connection_;
  std::map<std::pair<unsigned, int>, ColumnSource> sources_;
  std::vector<std::string> keptStatements_;
  std::map<std::string, std::string> batchStatements_;
};

}  // namespace ardeno::studydb
