// The functions and triggers that keep the audit trail on a PostgreSQL server:
// every change and removal of a stored session or answer is recorded, by any
// client, with the login role, and chained by a SHA-256 hash the server computes
// itself; each HotSync history row gets the trail's head. The functions run
// with their owner's rights, so a site's role records changes it could not
// write into the trail itself.
#pragma once

namespace ardeno::studydb::postgresql {

// One row, one column: true when the triggers are in place.
inline constexpr const char* kServerAuditTriggersProbe =
    "SELECT count(*) = 3 FROM pg_trigger WHERE tgname IN "
    "('ardeno_audit_session', 'ardeno_audit_result', 'ardeno_audit_head')";

// One row, one column: true when the connected role may make them (it owns the
// audited tables).
inline constexpr const char* kMayMakeAuditTriggers =
    "SELECT pg_has_role(current_user, c.relowner, 'USAGE') FROM pg_class c "
    "WHERE c.oid = 'tbl_result'::regclass";

// Makes or replaces every function and trigger, in one transaction that keeps
// two programs from making them at once.
const char* ServerAuditTriggersScript();

// The session setting the triggers read a change's reason from.
inline constexpr const char* kSetServerAuditReason =
    "SELECT set_config('ardeno.reason', ?, true)";

}  // namespace ardeno::studydb::postgresql
