// ardeno studydb zone DATABASE CODE [ZONE] [--clear]: sets, shows or clears
// the time zone a participant lives in, which says which instants the
// handheld's wall-clock times are.
#include <ctime>
#include <iostream>

#include "platform/environment.h"
#include "platform/error.h"
#include "platform/secret_mask.h"
#include "platform/time_zones.h"
#include "studydb/added_tables_schema.h"
#include "studydb/connection.h"
#include "studydb/participant_zone.h"
#include "studydb/recordset.h"
#include "tools/studydb/study_password.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

constexpr const char* kClearSwitch = "--clear";

// The code as tbl_Participant spells it; a zone for a mistyped code would
// never be read.
std::string KnownParticipant(studydb::Connection& connection, const std::string& code) {
  studydb::Recordset rows;
  rows.Open(connection, "SELECT ParticipantCode FROM tbl_Participant WHERE ParticipantCode = ?",
            {code});
  // No row and a Null code both end here, so the callers' code is never empty for want of a
  // participant.
  if (rows.Eof() || rows.Field(0).IsNull()) {
    throw Error(kErrRunTime, "no participant " + code +
                                 " in tbl_Participant: give the code the study database knows");
  }
  return rows.Field(0).ToText();
}

// The offset at this moment, not a fixed property of the zone: Europe/Berlin shows one hour in
// winter and two in summer.
std::string OffsetNow(const std::string& zone) {
  return "UTC offset now " +
         platform::OffsetText(platform::UtcOffsetMinutesAt(zone, platform::clock().Now()));
}

// Looks at the two sources in order of precedence: the zone the study team set, then the one
// recorded by the participant's HotSyncs. The output names the source, since the same zone name
// can come from either.
void ShowZone(studydb::Connection& connection, const std::string& code,
              const std::string& database) {
  if (const auto set = studydb::SetZoneOf(connection, code)) {
    std::cout << code << ": " << *set << ", set by the study team";
    // A stored name may be missing from this machine's time-zone database, so the offset is worked
    // out only after this check. The name is still shown, with a request to replace it.
    if (platform::IsKnownZone(*set)) {
      std::cout << " (" << OffsetNow(*set) << ")\n";
    } else {
      std::cout << ", which the time-zone database does not know: set a known one\n";
    }
    return;
  }
  // Reached only when SetZoneOf found nothing, which is why the result can be reported as coming
  // from a HotSync.
  const std::string fromHotSyncs = studydb::ZoneOf(connection, code);
  if (fromHotSyncs.empty()) {
    std::cout << code << ": unknown: not set by the study team, and no HotSync of " << code
              << " recorded the desktop's zone. Set it: ardeno studydb zone "
              << platform::MaskSecrets(database) << " "
              << code << " ZONE\n";
    return;
  }
  std::cout << code << ": " << fromHotSyncs << ", the zone of " << code
            << "'s latest HotSync (not set by the study team";
  if (platform::IsKnownZone(fromHotSyncs)) std::cout << "; " << OffsetNow(fromHotSyncs);
  std::cout << ")\n";
}

}  // namespace

// Two positional arguments show the zone, three set it, and two with --clear clear it. All three
// paths return 0 when they finish; failures leave as exceptions.
int StudyDbZoneCommand(const Arguments& arguments) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {kPasswordFileOption}, {kClearSwitch});
  const bool clear = parsed.flags.count(kClearSwitch) > 0;
  const std::size_t count = parsed.positional.size();
  if (count < 2 || count > 3 || parsed.hasSeparator) {
    throw UsageError("zone takes a DATABASE, a participant CODE and optionally a ZONE");
  }
  if (clear && count == 3) throw UsageError("give either a ZONE or --clear, not both");
  const std::string& database = parsed.positional[0];
  // Checked before the database is opened, so a mistyped zone costs no connection and stores
  // nothing.
  if (count == 3 && !platform::IsKnownZone(parsed.positional[2])) {
    throw Error(kErrRunTime, "unknown time zone \"" + parsed.positional[2] +
                                 "\": give an IANA name such as Europe/Berlin, America/New_York "
                                 "or Asia/Kolkata (timedatectl list-timezones lists them)");
  }

  studydb::Connection connection;
  connection.Open(StudyTarget(database, ResolveStudyPassword(parsed, database)));
  // Runs on every path, showing included, before the first call that reads or writes a
  // participant's zone.
  studydb::EnsureAddedTables(connection);
  // From here on the code as the table holds it is used, not the argument. An unknown participant
  // throws, so --clear on a mistyped code doesn't pass for success.
  const std::string code = KnownParticipant(connection, parsed.positional[1]);
  if (count == 3) {
    studydb::SetParticipantZone(connection, code, parsed.positional[2]);
    std::cout << "set the zone of " << code << " to " << parsed.positional[2] << "\n";
  } else if (clear) {
    // The result only picks the wording: clearing a zone that was never set is no error, and in
    // both cases the HotSyncs' zone applies afterwards.
    std::cout << (studydb::ClearParticipantZone(connection, code)
                      ? "cleared the zone of " + code + "; "
                      : "no zone was set for " + code + "; ");
    std::cout << "the zone of " << code << "'s HotSyncs applies\n";
  } else {
    ShowZone(connection, code, database);
  }
  return 0;
}

}  // namespace ardeno::tools
