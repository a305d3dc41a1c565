// The participant's upload ledger as the upload consults it: which handheld
// records are stored already, and under which session. Read from the study
// database in one statement and kept in memory, so that a record costs no
// query; read again for what other HotSyncs have added since.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "studydb/statement.h"
#include "studydb/study_rows.h"

namespace ardeno::studydb {

class UploadLedger {
 public:
  // The SessionID the record was stored under, when the ledger has it.
  std::optional<std::int64_t> Find(const LedgerKey& key) const;

  // Reads the participant's entries added since the last read (all of them the
  // first time, or with `again`). Throws ardeno::Error.
  void Read(DatabaseHandle& handle, const std::string& participantCode, bool again = false);
  bool HasRead() const { return statement_ != nullptr; }

 private:
  std::unordered_map<std::string, std::int64_t> sessions_;
  std::int64_t lastRead_ = 0;  // the highest LedgerId read
  std::unique_ptr<Statement> statement_;
};

}  // namespace ardeno::studydb
