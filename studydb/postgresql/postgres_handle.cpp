// Statements on a PostgreSQL server: "?" placeholders numbered for the server,
// values sent as text for the server to type, rows read back as typed values.
#include "studydb/postgresql/postgres_handle.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "studydb/insert_text.h"
#include "studydb/postgresql/postgres_results.h"
#include "studydb/postgresql/postgres_stream.h"
#include "studydb/postgresql/postgresql_engine.h"
#include "studydb/postgresql/server_sql.h"
#include "studydb/postgresql/server_unit_writer.h"
#include "studydb/postgresql/server_verification.h"

namespace ardeno::studydb {

namespace {

// Connects to a PostgreSQL server and runs statements there. Open checks the address, connects and
// sets up the session. Run translates the SQL, checks the number of values, sends them as text and
// hands the complete result to a PostgresCursor, which steps through rows held by the client. The
// cursor calls back into its handle for column sources and to release its prepared statement, so
// the handle must outlive it. Releases that a failed transaction blocks are queued and retried at
// the start of the next Run, Stream or RunScript.
Result RunWithParameters(pg_conn* connection, const std::string& serverSql,
                         const Parameters& params) {
  // Named so that the pointers libpq reads stay valid through the call. The null type list lets
  // the server infer the types, and the last 0 asks for text results.
  const ParameterTexts texts(params);
  return CheckedResult(connection,
                       PQexecParams(connection, serverSql.c_str(), static_cast<int>(params.size()),
                                    nullptr, texts.pointers.data(), nullptr, nullptr, 0));
}

void CheckPlaceholders(const ServerStatement& statement, const Parameters& params) {
  if (statement.placeholders != params.size()) {
    throw Error(kErrServer, "The statement has " + std::to_string(statement.placeholders) +
                                " placeholders but " + std::to_string(params.size()) +
                                " values were given");
  }
}

// Holds one whole result and a position in it. The original SQL is kept for column names, the
// translated statement for running again with new values.
class PostgresCursor : public Cursor {
 public:
  PostgresCursor(PostgresHandle& handle, pg_conn* connection, std::string sql,
                 ServerStatement statement, Result result)
      : handle_(handle),
        connection_(connection),
        sql_(std::move(sql)),
        statement_(std::move(statement)),
        result_(std::move(result)) {}

  // Prepared statements outlive transactions; one no longer needed is let go.
  ~PostgresCursor() override {
    // Empty unless Rebind has run, so a statement run once leaves nothing to release.
    if (!prepared_.empty()) handle_.ReleasePrepared(prepared_);
  }
  // A copy would release the same prepared statement a second time.
  PostgresCursor(const PostgresCursor&) = delete;
  PostgresCursor& operator=(const PostgresCursor&) = delete;

  // A statement run again is prepared on the server once, so each further run
  // costs no parsing or planning there.
  void Rebind(const Parameters& params) override {
    CheckPlaceholders(statement_, params);
    if (prepared_.empty()) {
      // Shared by all cursors in the process, so two cursors on one connection never prepare under
      // the same name.
      static std::size_t count = 0;
      const std::string name = "ardeno_statement_" + std::to_string(++count);
      CheckedResult(connection_,
                    PQprepare(connection_, name.c_str(), statement_.text.c_str(), 0, nullptr));
      // Set after the prepare has been checked, so one that throws leaves the destructor no name
      // to release.
      prepared_ = name;
    }
    const ParameterTexts texts(params);
    result_ = CheckedResult(
        connection_, PQexecPrepared(connection_, prepared_.c_str(), static_cast<int>(params.size()),
                                    texts.pointers.data(), nullptr, nullptr, 0));
    row_ = -1;
  }
  // The rows are held by the client; nothing is left open on the server.
  void Reset() override {}

  bool Step() override {
    // With two rows, row_ goes -1, 0, 1 and then 2 with false; further calls stay at 2 and give
    // false again. An empty result gives false at once.
    if (row_ + 1 >= PQntuples(result_.get())) {
      row_ = PQntuples(result_.get());
      return false;
    }
    ++row_;
    return true;
  }
  int ColumnCount() const override { return PQnfields(result_.get()); }
  std::string ColumnName(int column) const override {
    return AsSpelledIn(sql_, PQfname(result_.get(), column));
  }
  std::string ColumnTable(int column) const override { return Source(column).table; }
  std::string ColumnOrigin(int column) const override { return Source(column).column; }
  Value ColumnValue(int column) const override {
    // The result's type does not tell a Yes/No column from a plain number. The cheap type test
    // comes first because Source may have to query the server.
    const bool yesNo = IsWholeNumber(PQftype(result_.get(), column)) && Source(column).yesNo;
    return ServerValue(result_.get(), row_, column, yesNo);
  }
  // The server counts the rows a SELECT returns as well; only writes change rows.
  std::int64_t RowsChanged() const override {
    // The tag "INSERT 0 3" gives 3, while "SELECT 3" gives 0. A command without a count has an
    // empty text here and also gives 0.
    const std::string command = PQcmdStatus(result_.get());
    const bool writes = command.starts_with("INSERT") || command.starts_with("UPDATE") ||
                        command.starts_with("DELETE") || command.starts_with("MERGE");
    const char* count = PQcmdTuples(result_.get());
    return (writes && count && *count) ? std::strtoll(count, nullptr, 10) : 0;
  }

 private:
  const PostgresHandle::ColumnSource& Source(int column) const {
    // Static because a reference to it is returned. A computed column belongs to no table, so its
    // table and origin are empty and it is no Yes/No column.
    static const PostgresHandle::ColumnSource kExpression;
    const Oid table = PQftable(result_.get(), column);
    if (table == InvalidOid) return kExpression;
    return handle_.SourceOf(table, PQftablecol(result_.get(), column));
  }

  PostgresHandle& handle_;
  pg_conn* connection_;
  std::string sql_;
  ServerStatement statement_;
  std::string prepared_;  // the server's name of the prepared statement, once made
  Result result_;
  // -1 is before the first row; the row count means past the last. ColumnValue needs a Step that
  // returned true.
  int row_ = -1;
};

// The server library quotes the piece of an address it cannot read, which may
// be part of a password; such a piece is not shown.
void CheckAddressReadable(const std::string& address) {
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(address.c_str(), &message);
  if (options) {
    PQconninfoFree(options);
    return;
  }
  // libpq allocates the message and may leave it null when memory runs out; the text is copied
  // before the message is freed.
  std::string text = TrimmedMessage(message ? message : "out of memory");
  PQfreemem(message);
  std::string shown;
  bool quoted = false;
  // An error reading port "abc" is shown as port "***". After a quote that is never closed, the
  // rest is dropped.
  for (const char c : text) {
    if (c == '"') {
      shown += quoted ? "***\"" : "\"";
      quoted = !quoted;
    } else if (!quoted) {
      shown += c;
    }
  }
  throw Error(kErrServer, "The server address cannot be read: " + shown);
}

// How long to wait for the server to take the connection and to run a
// statement, so that a server that never answers ends the run instead of
// holding it; a time-out the address sets itself is kept.
struct Timeouts {
  std::string connect;    // seconds, for libpq; empty to leave it to the address
  std::string statement;  // milliseconds, for the server; empty to set none
};

Timeouts TimeoutsFor(const std::string& address, const platform::Settings& settings) {
  const auto values = ServerAddressValues(address);
  Timeouts timeouts;
  // A setting of 0 or less adds no time-out; the same holds for the statement time-out below.
  if (settings.databaseConnectTimeout > 0 && !values.count("connect_timeout")) {
    timeouts.connect = std::to_string(settings.databaseConnectTimeout);
  }
  const auto options = values.find("options");
  // The address can set this inside its options value, as in "-c statement_timeout=5000", so the
  // name is searched for in that text.
  const bool ownStatementTimeout =
      options != values.end() && options->second.find("statement_timeout") != std::string::npos;
  if (settings.databaseStatementTimeout > 0 && !ownStatementTimeout) {
    // The setting is in seconds: 30 becomes "30000".
    timeouts.statement = std::to_string(settings.databaseStatementTimeout * 1000);
  }
  return timeouts;
}

pg_conn* Connect(const std::string& address, const char* password, const Timeouts& timeouts) {
  // The whole address goes in as dbname, which the final 1 in the call below tells libpq to
  // expand. Keywords after dbname override those in the address, so connect_timeout is added only
  // when TimeoutsFor found none there.
  std::vector<const char*> keywords = {"dbname", "client_encoding", "fallback_application_name"};
  std::vector<const char*> values = {address.c_str(), "UTF8", "ardenosync"};
  if (!timeouts.connect.empty()) {
    keywords.push_back("connect_timeout");
    values.push_back(timeouts.connect.c_str());
  }
  if (password) {
    keywords.push_back("password");
    values.push_back(password);
  }
  // libpq reads the two lists in parallel up to a null keyword.
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  return PQconnectdbParams(keywords.data(), values.data(), 1);
}

}  // namespace

// A connection that failed to open also has to be finished to free its memory.
void ConnectionFinisher::operator()(pg_conn* connection) const { PQfinish(connection); }

std::unique_ptr<PostgresHandle> PostgresHandle::Open(const ConnectionTarget& target) {
  // This and the verification check come before any connection, so an address either one refuses
  // is not contacted.
  CheckAddressReadable(target.dataSource);
  const platform::Settings settings = platform::LoadSettings();
  RequireVerifiedServer(target.dataSource, settings.allowUnverifiedServer == "yes");
  const Timeouts timeouts = TimeoutsFor(target.dataSource, settings);
  OwnedServerConnection owned(Connect(target.dataSource, nullptr, timeouts));
  // The target's password is tried only when the server asked for one and libpq had none to send.
  // A wrong password in the address is therefore reported as the failure, with no second attempt.
  if (PQstatus(owned.get()) != CONNECTION_OK && PQconnectionNeedsPassword(owned.get()) &&
      !target.password.empty()) {
    owned.reset(Connect(target.dataSource, target.password.c_str(), timeouts));
  }
  // Taken before owned is moved into the handle, which from then on closes the connection if a
  // check below throws.
  pg_conn* const connection = owned.get();
  std::unique_ptr<PostgresHandle> handle(new PostgresHandle(std::move(owned)));
  if (!connection) throw Error(kErrServer, "Out of memory while connecting to the server");
  // The server's notices ("… already exists, skipping") are no news to a user.
  PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
  if (PQstatus(connection) != CONNECTION_OK) {
    throw Error(kErrServer, TrimmedMessage(PQerrorMessage(connection)));
  }
  // Date-times come back as 'YYYY-MM-DD HH:MM:SS', as the file gives them.
  handle->RunScript("SET datestyle = 'ISO, YMD'");
  // Without a unit, the server takes the number as milliseconds.
  if (!timeouts.statement.empty()) {
    handle->RunScript("SET statement_timeout = " + timeouts.statement);
  }
  return handle;
}

std::unique_ptr<Cursor> PostgresHandle::Run(const std::string& sql, const Parameters& params) {
  ReleaseKeptStatements();
  ServerStatement statement = ForServer(sql);
  CheckPlaceholders(statement, params);
  // Must run before the statement is moved into the cursor.
  Result result = RunWithParameters(get(), statement.text, params);
  return std::make_unique<PostgresCursor>(*this, get(), sql, std::move(statement),
                                          std::move(result));
}

std::unique_ptr<Cursor> PostgresHandle::Stream(const std::string& sql, const Parameters& params) {
  ReleaseKeptStatements();
  ServerStatement statement = ForServer(sql);
  CheckPlaceholders(statement, params);
  return StreamRows(*this, get(), sql, statement, params);
}

void PostgresHandle::RunScript(const std::string& script) {
  ReleaseKeptStatements();
  // PQexec accepts several statements in one string, which the calls with parameters do not.
  CheckedResult(get(), PQexec(get(), script.c_str()));
}

void PostgresHandle::ReleasePrepared(const std::string& name) {
  if (PQtransactionStatus(get()) == PQTRANS_INERROR) {
    keptStatements_.push_back(name);
    return;
  }
  // The outcome is not checked, because this runs from the cursor's destructor, where a throw
  // would end the program.
  const Result released(PQexec(get(), ("DEALLOCATE " + name).c_str()));
}

void PostgresHandle::ReleaseKeptStatements() {
  if (keptStatements_.empty() || PQtransactionStatus(get()) == PQTRANS_INERROR) return;
  std::vector<std::string> kept;
  // ReleasePrepared may add to keptStatements_ again, so the loop walks a separate list.
  kept.swap(keptStatements_);
  for (const std::string& name : kept) ReleasePrepared(name);
}

std::vector<Value> PostgresHandle::InsertAndReadBack(const std::string& table,
                                                     const std::vector<std::string>& columns,
                                                     const Parameters& values,
                                                     const std::vector<std::string>& readColumns) {
  // RETURNING reads the row as stored, with defaults and generated keys, in the same statement.
  auto stored = Run(InsertText(table, columns, true) + " RETURNING " +
                        NameList(readColumns, true),
                    values);
  // An insert can succeed and return no row, for example when a trigger suppresses it.
  if (!stored->Step()) {
    ThrowServerError(get(), "The row just stored could not be read back.");
  }
  std::vector<Value> row;
  for (int i = 0; i < stored->ColumnCount(); ++i) row.push_back(stored->ColumnValue(i));
  return row;
}

bool PostgresHandle::InTransaction() const {
  // A failed transaction counts as open too, so InOwnTransaction still rolls it back.
  return PQtransactionStatus(get()) != PQTRANS_IDLE;
}

std::int64_t PostgresHandle::LastInsertedKey() {
  // lastval() is the last value any sequence gave this session, so NewKeys changes it as well. It
  // fails when no sequence has been used yet.
  const Result result = RunWithParameters(get(), "SELECT lastval()", {});
  return std::strtoll(PQgetvalue(result.get(), 0, 0), nullptr, 10);
}

// This is the client's own view and sends nothing; a lost server shows only after a command has
// failed.
bool PostgresHandle::StillCurrent() const { return PQstatus(get()) == CONNECTION_OK; }

const Engine& PostgresHandle::engine() const { return PostgreSqlEngine(); }

UnitWriter PostgresHandle::MakeUnitWriter() {
  return {nullptr, std::make_unique<ServerUnitWriter>(*this), ServerUnitWriter::kCommitBound};
}

const PostgresHandle::ColumnSource& PostgresHandle::SourceOf(unsigned tableOid, int columnNumber) {
  const auto key = std::make_pair(tableOid, columnNumber);
  const auto found = sources_.find(key);
  if (found != sources_.end()) return found->second;
  // Already in the server's $1 form, so it skips ForServer and the placeholder check.
  const Result result = RunWithParameters(
      get(),
      "SELECT c.relname, a.attname, t.typname = 'yesno' FROM pg_attribute a "
      "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
      "WHERE a.attrelid = $1 AND a.attnum = $2",
      {static_cast<std::int64_t>(tableOid), static_cast<std::int64_t>(columnNumber)});
  ColumnSource source;
  // A column the catalog does not list keeps the empty source, which is cached like the others.
  if (PQntuples(result.get()) == 1) {
    source = {PQgetvalue(result.get(), 0, 0), PQgetvalue(result.get(), 0, 1),
              std::string(PQgetvalue(result.get(), 0, 2)) == "t"};
  }
  // Later insertions into a std::map leave its entries in place, so the returned reference stays
  // valid while the handle lives.
  return sources_.emplace(key, source).first->second;
}

}  // namespace ardeno::studydb
