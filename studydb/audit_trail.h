// The audit trail of stored data (tbl_AuditTrail) on either kind: making its
// triggers, sealing rows written where no program could hash them, giving a
// reason for a transaction's changes, and checking the chain of hashes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "studydb/connection.h"

namespace ardeno::studydb {

// Makes the trail's triggers when the database lacks them (on a server only
// the owner of the tables can; another role goes on without them) and, on a
// file, seals the rows at the trail's end that have no hash yet. Outside any
// transaction. Throws ardeno::Error.
void EnsureAuditTrail(Connection& connection);

// The trail's head as a HotSync history row keeps it: the hash of its last
// sealed row, as a sub-select. On a server the history's own trigger puts the
// head of the whole trail in its place, which a site's role cannot read.
inline constexpr const char* kAuditHeadQuery =
    "(SELECT Hash FROM tbl_AuditTrail WHERE Hash IS NOT NULL ORDER BY AuditId DESC LIMIT 1)";

// Inside a transaction: the changes it makes are recorded with this reason and,
// on a file, with this actor as the role (a server records the login role).
void GiveAuditReason(Connection& connection, const std::string& reason,
                     const std::string& fileActor);
// Ends what GiveAuditReason began, before the transaction commits.
void EndAuditReason(Connection& connection);

// The text a trail row's hash is taken over: each field as its length in bytes,
// ":", the text and ";" ("-;" for Null), in the trail's column order with the
// previous row's hash last.
std::string AuditEntryText(const std::vector<std::optional<std::string>>& fields);

struct TrailVerdict {
  std::int64_t entries = 0;
  std::int64_t heads = 0;  // HotSync history rows whose head was found
  std::optional<std::int64_t> firstBadRow;  // the AuditId, or the HistoryId for a head
  bool badRowIsHistory = false;
  std::string why;
};

// Checks every row's hash and its link to the row before, then that every
// HotSync history row's head is in the trail, in order. Needs a role that sees
// every row (the owner or a study-wide reader). Throws ardeno::Error.
TrailVerdict VerifyAuditTrail(Connection& connection);

}  // namespace ardeno::studydb
