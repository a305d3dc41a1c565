// One record group of the upload as the study database takes it: a session
// (new, or stored by an earlier HotSync) with the answers it gains, or the
// alarm audit session with its entries. Each handheld record's row travels
// with its ledger entry, so the row and the entry are stored together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "studydb/study_rows.h"

namespace ardeno::studydb {

struct LedgerEntry {
  LedgerKey key;
  DateTime uploadTime;
  std::optional<std::int64_t> historyId;  // the HotSync's history row, when it has one
};

struct UploadUnit {
  // The session row to add; without it the rows go under sessionId.
  std::optional<DeviceSessionRow> newSession;
  // The handheld record of the new session; none for the alarm audit session.
  std::optional<LedgerEntry> sessionRecord;
  // A stored session's SessionID; on the file also the new session's, once written.
  std::int64_t sessionId = 0;
  // Their sessionId is the unit's session, whatever they carry.
  std::vector<ResultRow> results;
  std::vector<LedgerEntry> resultRecords;  // one for each of results, in order

  bool Empty() const { return !newSession && results.empty(); }
};

// How many records of a unit another HotSync had stored meanwhile.
struct FoundStored {
  std::size_t sessions = 0;
  std::size_t results = 0;
};

// What became of a kept unit when its transaction was committed.
struct UnitOutcome {
  FoundStored foundStored;
  bool refused = false;
  std::string refusal;  // the database's description, when refused
  std::string refusedTable;  // the table the refusal names, in lower case; empty when none
};

}  // namespace ardeno::studydb
