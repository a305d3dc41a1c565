// Rows one at a time from the server: the statement is described first, then
// run in single-row mode; a cursor let go early cancels the rest.
#include "studydb/postgresql/postgres_stream.h"

#include <libpq-fe.h>

#include <stdexcept>
#include <vector>

#include "studydb/postgresql/postgres_results.h"

namespace ardeno::studydb {

namespace {

class StreamingCursor : public Cursor {
 public:
  StreamingCursor(PostgresHandle& handle, pg_conn* connection, std::string sql,
                  ServerStatement statement, const Parameters& params)
      : connection_(connection), sql_(std::move(sql)), statement_(std::move(statement)) {
    // The columns are learnt from the unnamed statement, which the look-ups of
    // their sources replace; the query itself is sent with its text.
    CheckedResult(connection_, PQprepare(connection_, "", statement_.text.c_str(), 0, nullptr));
    description_ = CheckedResult(connection_, PQdescribePrepared(connection_, ""));
    for (int column = 0; column < PQnfields(description_.get()); ++column) {
      const Oid table = PQftable(description_.get(), column);
      sources_.push_back(table == InvalidOid
                             ? PostgresHandle::ColumnSource{}
                             : handle.SourceOf(table, PQftablecol(description_.get(), column)));
    }
    Send(params);
  }
  ~StreamingCursor() override { Abandon(); }
  StreamingCursor(const StreamingCursor&) = delete;
  StreamingCursor& operator=(const StreamingCursor&) = delete;

  bool Step() override {
    if (!running_) return false;
    row_.reset(PQgetResult(connection_));
    if (row_ && PQresultStatus(row_.get()) == PGRES_SINGLE_TUPLE) return true;
    // The last result ends the query: its status tells success from failure.
    Result last = std::move(row_);
    Drain();
    if (!last) ThrowServerError(connection_, TrimmedMessage(PQerrorMessage(connection_)));
    const ExecStatusType status = PQresultStatus(last.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      ThrowServerError(connection_, FailureOf(last.get()));
    }
    return false;
  }
  int ColumnCount() const override { return static_cast<int>(sources_.size()); }
  std::string ColumnName(int column) const override {
    return AsSpelledIn(sql_, PQfname(description_.get(), column));
  }
  std::string ColumnTable(int column) const override { return sources_.at(column).table; }
  std::string ColumnOrigin(int column) const override { return sources_.at(column).column; }
  Value ColumnValue(int column) const override {
    if (!row_) throw std::logic_error("no current row");
    const bool yesNo = IsWholeNumber(PQftype(row_.get(), column)) && sources_.at(column).yesNo;
    return ServerValue(row_.get(), 0, column, yesNo);
  }
  std::int64_t RowsChanged() const override { return 0; }
  void Rebind(const Parameters& params) override {
    Abandon();
    Send(params);
  }
  void Reset() override { Abandon(); }

 private:
  void Send(const Parameters& params) {
    // A cancelled statement would abort the transaction it ran in.
    cancellable_ = PQtransactionStatus(connection_) == PQTRANS_IDLE;
    const ParameterTexts texts(params);
    if (!PQsendQueryParams(connection_, statement_.text.c_str(), static_cast<int>(params.size()),
                           nullptr, texts.pointers.data(), nullptr, nullptr, 0)) {
      ThrowServerError(connection_, TrimmedMessage(PQerrorMessage(connection_)));
    }
    running_ = true;
    PQsetSingleRowMode(connection_);
  }

  // Reads what is left of the query's results, so the connection takes the next statement.
  void Drain() {
    running_ = false;
    while (PGresult* rest = PQgetResult(connection_)) PQclear(rest);
  }

  // The rows not read are not sent: outside a transaction the server is asked to stop.
  void Abandon() {
    row_.reset();
    if (!running_) return;
    if (PGcancel* cancel = cancellable_ ? PQgetCancel(connection_) : nullptr) {
      char message[256];
      PQcancel(cancel, message, sizeof message);
      PQfreeCancel(cancel);
    }
    Drain();
  }

  pg_conn* connection_;
  std::string sql_;
  ServerStatement statement_;
  Result description_;
  std::vector<PostgresHandle::ColumnSource> sources_;
  Result row_;
  bool running_ = false;
  bool cancellable_ = false;
};

}  // namespace

std::unique_ptr<Cursor> StreamRows(PostgresHandle& handle, pg_conn* connection,
                                   const std::string& sql, const ServerStatement& statement,
                                   const Parameters& params) {
  return std::make_unique<StreamingCursor>(handle, connection, sql, statement, params);
}

}  // namespace ardeno::studydb
