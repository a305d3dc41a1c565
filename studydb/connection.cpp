// A logical connection to the study database over a shared keyed handle.
#include "studydb/connection.h"

#include "platform/error.h"
#include "studydb/database_handle.h"
#include "studydb/statement.h"

namespace ardeno::studydb {

namespace {

constexpr std::int32_t kErrObjectOpen = 3705;
constexpr std::int32_t kErrConnectionClosed = 3709;

}  // namespace

Connection::~Connection() {
  try {
    Close();
  } catch (...) {
    // A failed rollback while the connection goes away has nobody left to tell.
  }
}

void Connection::Open(const std::string& connectionString) {
  Open(ParseConnectionString(connectionString));
}

void Connection::Open(const ConnectionTarget& target) {
  if (handle_) throw Error(kErrObjectOpen, "Operation is not allowed when the object is open.");
  handle_ = AcquireSharedHandle(target);
}

const std::shared_ptr<DatabaseHandle>& Connection::handle() const {
  if (!handle_) {
    throw Error(kErrConnectionClosed,
                "The connection cannot be used to perform this operation. It is either closed "
                "or invalid in this context.");
  }
  return handle_;
}

void Connection::Execute(const std::string& sql, const Parameters& params) {
  Statement statement(*handle(), sql, params);
  while (statement.Step()) continue;
}

void Connection::ExecuteScript(const std::string& script) { handle()->RunScript(script); }

// The write lock is taken at once, so that a conduit syncing another handheld
// into the same database waits for it here instead of failing half-way.
void Connection::BeginTrans() {
  handle()->BeginTransaction();
  inTransaction_ = true;
}

void Connection::CommitTrans() {
  Execute("COMMIT");
  inTransaction_ = false;
}

void Connection::RollbackTrans() {
  inTransaction_ = false;
  Execute("ROLLBACK");
}

void Connection::Close() {
  if (!handle_) return;
  const std::shared_ptr<DatabaseHandle> handle = std::move(handle_);
  if (!inTransaction_) return;
  inTransaction_ = false;
  Statement rollback(*handle, "ROLLBACK", {});
  rollback.Step();
}

}  // namespace ardeno::studydb
