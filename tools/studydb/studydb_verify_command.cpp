// ardeno studydb verify DATABASE: checks the audit trail's chain of hashes and
// the heads the HotSync history recorded, and names the first bad row.
#include <iostream>

#include "studydb/audit_trail.h"
#include "studydb/connection.h"
#include "tools/studydb/study_password.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

int StudyDbVerifyCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {kPasswordFileOption});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("verify takes one DATABASE");
  }
  const std::string& database = parsed.positional[0];
  studydb::Connection connection;
  connection.Open(StudyTarget(database, ResolveStudyPassword(parsed, database)));
  const studydb::TrailVerdict verdict = studydb::VerifyAuditTrail(connection);
  if (verdict.firstBadRow) {
    std::cout << "the audit trail is not as it was recorded. First bad row: "
              << (verdict.badRowIsHistory ? "tbl_SyncHistory HistoryId "
                                          : "tbl_AuditTrail AuditId ")
              << *verdict.firstBadRow << ": " << verdict.why << "\n";
    return 1;
  }
  std::cout << "the audit trail is consistent: " << verdict.entries
            << (verdict.entries == 1 ? " entry" : " entries") << ", and the heads of "
            << verdict.heads << " HotSyncs are in it\n";
  return 0;
}

}  // namespace ardeno::tools
