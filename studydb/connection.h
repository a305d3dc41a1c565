// A logical connection to the study database. Connections opened with the same
// connection string share one keyed handle, so opening a second one is cheap and
// each sees the other's rows at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "studydb/connection_string.h"
#include "studydb/value.h"

namespace ardeno::studydb {

class DatabaseHandle;

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the database that the connection string names ("Data Source") with its
  // password ("...Database Password"). A missing file is not created: it fails,
  // as does a wrong password, with the engine's number and description.
  void Open(const std::string& connectionString);
  // Opens the file with the password, as above.
  void Open(const ConnectionTarget& target);
  bool IsOpen() const { return handle_ != nullptr; }

  // Runs one statement with params bound to its "?" placeholders; rows it
  // returns are discarded.
  void Execute(const std::string& sql, const Parameters& params = {});

  // Runs a script of several statements without parameters.
  void ExecuteScript(const std::string& script);
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();

  // Rolls back a transaction this connection left open. Closing twice is harmless.
  void Close();

  // The open handle; throws ardeno::Error when the connection is not open.
  const std::shared_ptr<DatabaseHandle>& handle() const;

 private:
  std::shared_ptr<DatabaseHandle> handle_;
  bool inTransaction_ = false;
};

}  // namespace ardeno::studydb
