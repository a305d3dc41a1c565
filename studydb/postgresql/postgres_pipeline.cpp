// Many runs of one statement in one transaction on the server, in libpq's
// pipeline mode: the runs of a chunk go out together and their results come
// back together, so the batch costs a round trip per chunk instead of one per
// run.
#include <libpq-fe.h>

#include <optional>

#include "studydb/postgresql/postgres_handle.h"
#include "studydb/postgresql/postgres_results.h"
#include "studydb/postgresql/server_sql.h"

namespace ardeno::studydb {

namespace {

// Runs sent before their results are read: their results stay far below what
// the socket buffers hold, so neither side waits for the other.
constexpr std::size_t kRunsPerChunk = 256;

void Send(pg_conn* connection, int sent) {
  if (sent != 1) ThrowServerError(connection, TrimmedMessage(PQerrorMessage(connection)));
}

// Leaves pipeline mode whatever happened; a connection gone needs no more.
class PipelineMode {
 public:
  explicit PipelineMode(pg_conn* connection) : connection_(connection) {
    if (PQenterPipelineMode(connection_) != 1) {
      ThrowServerError(connection_, TrimmedMessage(PQerrorMessage(connection_)));
    }
  }
  ~PipelineMode() { PQexitPipelineMode(connection_); }
  PipelineMode(const PipelineMode&) = delete;
  PipelineMode& operator=(const PipelineMode&) = delete;

 private:
  pg_conn* connection_;
};

// The result of the next query in the pipeline, read to its end.
Result NextResult(pg_conn* connection) {
  Result last;
  while (PGresult* result = PQgetResult(connection)) last.reset(result);
  if (!last) ThrowServerError(connection, TrimmedMessage(PQerrorMessage(connection)));
  return last;
}

void ReadSync(pg_conn* connection) {
  const Result sync(PQgetResult(connection));
  if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) {
    ThrowServerError(connection, TrimmedMessage(PQerrorMessage(connection)));
  }
}

}  // namespace

const std::string& PostgresHandle::PreparedName(const std::string& sql) {
  const auto found = batchStatements_.find(sql);
  if (found != batchStatements_.end()) return found->second;
  const std::string name = "ardeno_batch_" + std::to_string(batchStatements_.size() + 1);
  CheckedResult(get(),
                PQprepare(get(), name.c_str(), ForServer(sql).text.c_str(), 0, nullptr));
  return batchStatements_.emplace(sql, name).first->second;
}

std::optional<PostgresHandle::Refusal> PostgresHandle::RunAllAndCommit(
    const std::string& sql, const std::vector<Parameters>& runs) {
  const std::string& name = PreparedName(sql);
  std::optional<Refusal> refusal;
  {
    const PipelineMode pipeline(get());
    Send(get(), PQsendQueryParams(get(), "BEGIN", 0, nullptr, nullptr, nullptr,
                                        nullptr, 0));
    bool begun = false;
    for (std::size_t from = 0; from < runs.size() || !begun; from += kRunsPerChunk) {
      const std::size_t to = std::min(runs.size(), from + kRunsPerChunk);
      for (std::size_t run = from; run < to; ++run) {
        const ParameterTexts texts(runs[run]);
        Send(get(), PQsendQueryPrepared(get(), name.c_str(),
                                              static_cast<int>(texts.pointers.size()),
                                              texts.pointers.data(), nullptr, nullptr, 0));
      }
      const bool last = to == runs.size();
      if (last) {
        Send(get(), PQsendQueryParams(get(), "COMMIT", 0, nullptr, nullptr, nullptr,
                                            nullptr, 0));
      }
      Send(get(), PQpipelineSync(get()));

      if (!begun) CheckedResult(get(), NextResult(get()).release());
      begun = true;
      for (std::size_t run = from; run < to; ++run) {
        const Result result = NextResult(get());
        const ExecStatusType status = PQresultStatus(result.get());
        if (refusal || status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) continue;
        if (status != PGRES_FATAL_ERROR || PQstatus(get()) == CONNECTION_BAD) {
          ThrowServerError(get(), FailureOf(result.get()));
        }
        const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        const char* table = PQresultErrorField(result.get(), PG_DIAG_TABLE_NAME);
        refusal = Refusal{run, FailureOf(result.get()), state ? state : "", table ? table : ""};
      }
      std::optional<Result> commit;
      if (last) commit = NextResult(get());
      // Read to the sync before the commit's failure is told: until then the
      // pipeline is busy and cannot be left, and the connection stays unusable.
      ReadSync(get());
      if (commit && !refusal) CheckedResult(get(), commit->release());
      if (refusal || last) break;
    }
  }
  if (refusal) CheckedResult(get(), PQexec(get(), "ROLLBACK"));
  return refusal;
}

}  // namespace ardeno::studydb
