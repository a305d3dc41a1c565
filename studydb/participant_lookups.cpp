// The participant lookups and the sync status update.
#include "studydb/participant_lookups.h"

#include <charconv>

#include "platform/text_trim.h"
#include "studydb/recordset.h"
#include "studydb/sql_routines.h"
#include "studydb/utc_time.h"

namespace ardeno::studydb {

namespace {

// Finds a participant's id, protocol and account by participant code, and writes the sync status
// by ParticipantId, the value GetUserId returns. The protocol id query runs on its own and as a
// subquery, so the account and protocol names follow the same active-row rule. Values go through
// GetSqlResult as text, except the protocol name, which comes straight from a Recordset.
constexpr const char* kActiveProtocolIds =
    "SELECT ProtocolId FROM tbl_Participant WHERE ParticipantCode = ? AND Active = 1";

// The whole number the text holds, when it holds nothing else.
bool ReadInteger(const std::string& text, std::int64_t& number) {
  // from_chars skips no leading blanks, and GetSqlResult's text starts with one.
  const std::string digits = TrimBlanks(text);
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  // "12a" sets number to 12 but stops at the a, so it gives false; use number only on true.
  return error == std::errc() && stop == end;
}

}  // namespace

std::int64_t GetUserId(Connection& connection, const std::string& lsUserName) {
  const std::string id = GetSqlResult(
      connection,
      "SELECT ParticipantId FROM tbl_Participant "
      "WHERE ParticipantCode = ? AND Active = 1 AND DeviceType = 'Palm'",
      {lsUserName});
  std::int64_t participantId = 0;
  return ReadInteger(id, participantId) ? participantId : 0;
}

std::string GetProtocolIdByUser(Connection& connection, const std::string& lsUserId) {
  return GetSqlResult(connection, kActiveProtocolIds, {lsUserId});
}

std::string LookupAccountName(Connection& connection, const std::string& participantCode) {
  const std::string accountId = TrimBlanks(GetSqlResult(
      connection,
      std::string("SELECT AccountId FROM tbl_Protocol WHERE ProtocolId IN (") + kActiveProtocolIds +
          ")",
      {participantCode}));
  if (accountId.empty()) return "";
  std::int64_t number = 0;
  // " 42" is bound as the integer 42, while "A7" stays text.
  const Value accountKey = ReadInteger(accountId, number) ? Value(number) : Value(accountId);
  return TrimBlanks(
      GetSqlResult(connection, "SELECT Name FROM tbl_Account WHERE AccountId = ?", {accountKey}));
}

std::string LookupProtocolName(Connection& connection, const std::string& participantCode) {
  Recordset names;
  names.Open(connection,
             std::string("SELECT Name FROM tbl_Protocol WHERE ProtocolId IN (") +
                 kActiveProtocolIds + ")",
             {participantCode});
  // Left untrimmed, unlike the account name.
  return names.Eof() ? "" : names.Field(0).ToText();
}

void UpdateSyncStatus(Connection& connection, std::int64_t participantId,
                      const std::string& status, double zoneBiasMinutes) {
  // With a bias of 300, local 07:00 is stored as 12:00.
  ExecuteSql(connection,
             "UPDATE tbl_Participant SET LastSyncTime = ?, LastSyncStatus = ?, Dirty = 1 "
             "WHERE ParticipantId = ?",
             false, {LocalNowPlusBias(zoneBiasMinutes), status, participantId});
}

}  // namespace ardeno::studydb
