// The study database on a PostgreSQL server, through libpq. One connection per
// process and target, shared by every logical connection like the file's handle.
#pragma once

#include <map>
#include <utility>

#include "studydb/database_handle.h"

struct pg_conn;

namespace ardeno::studydb {

class PostgresHandle : public DatabaseHandle {
 public:
  ~PostgresHandle() override;

  // Connects to the server the target's data source names (a postgresql:// URL
  // or a libpq connection string). The password is the one the URL holds, else
  // PGPASSWORD or ~/.pgpass as libpq finds them, else the target's password
  // when the server asks for one.
  static std::unique_ptr<PostgresHandle> Open(const ConnectionTarget& target);

  ServerKind Kind() const override { return ServerKind::PostgreSql; }
  std::unique_ptr<Cursor> Run(const std::string& sql, const Parameters& params) override;
  void RunScript(const std::string& script) override;
  void BeginTransaction() override { RunScript("BEGIN"); }
  bool InTransaction() const override;
  std::int64_t LastInsertedKey() override;
  std::vector<Value> InsertAndReadBack(const std::string& table,
                                       const std::vector<std::string>& columns,
                                       const Parameters& values,
                                       const std::vector<std::string>& readColumns) override;
  bool StillCurrent() const override;

  // What a result column is read from: its table and column names, and
  // whether it is a Yes/No column. Looked up once per column and cached.
  struct ColumnSource {
    std::string table;
    std::string column;
    bool yesNo = false;
  };
  const ColumnSource& SourceOf(unsigned tableOid, int columnNumber);

 private:
  explicit PostgresHandle(pg_conn* connection) : connection_(connection) {}

  pg_conn* connection_;
  std::map<std::pair<unsigned, int>, ColumnSource> sources_;
};

}  // namespace ardeno::studydb
