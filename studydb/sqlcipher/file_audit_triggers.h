// The triggers that keep the audit trail of a study database file: they record
// every change and removal of a stored session or answer, whoever makes it (the
// sqlcipher shell included) and keep the trail append-only. They call no
// function a program must register, so a hand edit in the shell still leaves
// its row.
#pragma once

#include <string>

namespace ardeno::studydb::sqlcipher {

// True when the script below has been run on the file.
std::string FileAuditTriggersProbe();

// Makes the reason table and every trigger the file lacks.
std::string FileAuditTriggersScript();

// Gives the reason and the actor for the changes of the current transaction;
// the statement takes them as two bound values.
inline constexpr const char* kSetFileAuditReason =
    "INSERT INTO tbl_AuditReason (Reason, Actor) VALUES (?, ?)";
inline constexpr const char* kClearFileAuditReason = "DELETE FROM tbl_AuditReason";

}  // namespace ardeno::studydb::sqlcipher
