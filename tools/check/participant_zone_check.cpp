// Checking the participants' time zones.
#include "tools/check/participant_zone_check.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/shell_words.h"
#include "platform/time_zones.h"
#include "studydb/added_tables_schema.h"
#include "studydb/participant_zone.h"
#include "studydb/recordset.h"

namespace ardeno::tools {

namespace {

// Checks time zones in two passes over the study database. The first takes each zone set by hand
// and fails those the time-zone database does not know. The second gathers the zones each
// participant's HotSyncs came from and warns about participants with more than one, naming the
// zone their times are read in. Both passes write to the caller's list, and both offer the same
// ardeno studydb zone command as the fix.
std::string TextOf(const studydb::Value& value) { return value.IsNull() ? "" : value.ToText(); }

std::string ZoneCommand(const std::string& database, const std::string& code) {
  return "ardeno studydb zone " + platform::ShellWord(database) + " " + platform::ShellWord(code);
}

void CheckSetZones(CheckList& list, studydb::Connection& connection,
                   const std::string& database) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT ParticipantCode, TimeZone FROM tbl_ParticipantZone ORDER BY ParticipantCode");
  for (; !rows.Eof(); rows.MoveNext()) {
    const std::string code = TextOf(rows.Field(0));
    const std::string zone = TextOf(rows.Field(1));
    // One item for each row, so two unknown zones count as two failures.
    list.Expect(platform::IsKnownZone(zone),
                "the zone \"" + zone + "\" set for " + code +
                    " (tbl_ParticipantZone) is one the time-zone database knows",
                ZoneCommand(database, code) +
                    " ZONE with an IANA name such as Europe/Berlin (timedatectl "
                    "list-timezones lists them), or --clear to use the zone of " + code +
                    "'s HotSyncs");
  }
}

// The zones of each participant's HotSyncs, in the order they first came.
std::map<std::string, std::vector<std::string>> HotSyncZones(studydb::Connection& connection) {
  std::map<std::string, std::vector<std::string>> zones;
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT ParticipantCode, DesktopTimeZone FROM tbl_SyncHistory WHERE "
            "DesktopTimeZone IS NOT NULL ORDER BY HistoryId");
  for (; !rows.Eof(); rows.MoveNext()) {
    // Keyed by the lowered code, so that rows written as P101 and p101 count as one participant.
    // The lookup in CheckParticipantZones must lower its code the same way.
    std::vector<std::string>& seen = zones[AsciiLowered(TextOf(rows.Field(0)))];
    const std::string zone = TextOf(rows.Field(1));
    if (std::find(seen.begin(), seen.end(), zone) == seen.end()) seen.push_back(zone);
  }
  return zones;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

void CheckParticipantZones(CheckList& list, studydb::Connection& connection,
                           const std::string& database,
                           const std::vector<std::string>& participants) {
  // Comes before the first query of tbl_ParticipantZone below.
  studydb::EnsureAddedTables(connection);
  list.Section("time zones");
  CheckSetZones(list, connection, database);
  const auto zones = HotSyncZones(connection);
  for (const std::string& code : participants) {
    const auto found = zones.find(AsciiLowered(code));
    // No HotSync with a zone, or one zone only, leaves nothing to choose between and adds no line.
    // Zones recorded for codes outside the given list are ignored as well.
    if (found == zones.end() || found->second.size() < 2) continue;
    const std::optional<std::string> set = studydb::SetZoneOf(connection, code);
    const std::string readIn =
        set ? "their handheld's times are read in the zone the study team set, " + *set +
                  ": if that is not where they lived, "
            : "their handheld's times are read in the zone of their latest HotSync, " +
                  found->second.back() + ": ";
    // A warning and not a failure: travel is legitimate, and the exit status stays as the other
    // items make it.
    list.Warn(code + "'s HotSyncs came from " + std::to_string(found->second.size()) +
                  " time zones: " + Joined(found->second),
              readIn + "set the zone they lived in with " + ZoneCommand(database, code) +
                  " ZONE");
  }
}

}  // namespace ardeno::tools
