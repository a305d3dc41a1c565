// Reading the stored times on their clocks.
#include "tools/report/session_clocks.h"

#include "platform/ascii_case.h"
#include "platform/time_zones.h"
#include "studydb/date_text.h"
#include "studydb/handheld_time.h"
#include "studydb/participant_zone.h"
#include "studydb/recordset.h"

namespace ardeno::tools {

namespace {

// Puts stored times into export text on two clocks, the participant's and UTC. The constructor
// goes through the HotSync history once and keeps an entry per HistoryId, while ZoneOf looks a
// participant's zone up at its first request and keeps the answer. Read depends on neither and
// works from the zone handed to it. Upload joins a session to its history entry to give the upload
// time, the protocol version and the verdict on the handheld's clock.
std::string IsoText(DesktopDateTime value) {
  std::string text = ToDatabaseText(value);
  // Index 10 is the place right after the ten characters of YYYY-MM-DD, so the 'T' replaces the
  // separator before the time.
  text[10] = 'T';
  return text;
}

std::string UtcText(std::time_t instant) { return IsoText(studydb::UtcOfInstant(instant)) + "Z"; }

std::optional<std::string> Text(const studydb::Value& value) {
  if (value.IsNull()) return std::nullopt;
  return value.ToText();
}

}  // namespace

std::optional<std::string> ExportedTime::LocalText() const {
  if (!wallClock) return std::nullopt;
  return *wallClock + offset.value_or("");
}

SessionClocks::SessionClocks(studydb::Connection& connection) : connection_(connection) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT HistoryId, ParticipantCode, StartTime, DesktopTimeZone, DesktopUtcOffset, "
            "ProtocolVersion, CASE WHEN ProtocolLoaded = ? THEN 1 ELSE 0 END FROM tbl_SyncHistory "
            "ORDER BY HistoryId",
            {true});
  // Codes compare as the study database compares them, without case.
  std::map<std::string, std::time_t> lastLoad;
  for (; !rows.Eof(); rows.MoveNext()) {
    HotSync sync;
    if (auto start = studydb::StoredDateTime(rows.Field(2))) {
      sync.start = studydb::InstantOfUtc(*start);
    }
    sync.zone = Text(rows.Field(3)).value_or("");
    if (!rows.Field(4).IsNull()) sync.utcOffset = static_cast<int>(rows.Field(4).AsInteger());
    sync.protocolVersion = Text(rows.Field(5));
    const std::string participant = AsciiLowered(Text(rows.Field(1)).value_or(""));
    // Looked up before this row's own load is noted below, so a HotSync that loads a protocol
    // still gets the load before it. If rows 1 and 3 load one, row 1 gets none, rows 2 and 3 get
    // row 1's start and row 4 gets row 3's.
    if (const auto found = lastLoad.find(participant); found != lastLoad.end()) {
      sync.protocolLoaded = found->second;
    }
    // A load without a readable start is passed over, and the earlier load stays in force.
    if (rows.Field(6).AsInteger() == 1 && sync.start) {
      lastLoad[participant] = *sync.start;
    }
    history_.emplace(rows.Field(0).AsInteger(), std::move(sync));
  }
}

const std::string& SessionClocks::ZoneOf(const std::string& participant) {
  const auto found = zones_.find(participant);
  if (found != zones_.end()) return found->second;
  // The reference stays valid as more zones are added, since a map does not move its elements. An
  // empty zone is kept too, so an unknown one is not looked up again.
  return zones_.emplace(participant, studydb::ZoneOf(connection_, participant)).first->second;
}

ExportedTime SessionClocks::Read(const std::string& zone, const studydb::Value& stored) {
  ExportedTime time;
  if (stored.IsNull()) return time;
  const std::optional<DesktopDateTime> local = studydb::StoredDateTime(stored);
  if (!local) {
    time.wallClock = stored.ToText();
    time.flag = kNotATimeFlag;
    return time;
  }
  time.wallClock = IsoText(*local);
  const studydb::HandheldInstant read = studydb::ReadInZone(zone, *local);
  using Kind = platform::ZonedLocalTime::Kind;
  // Offset and UTC are dereferenced in the last branch alone, once the zone is known and the hour
  // is neither skipped nor repeated.
  if (!read.zoneKnown) {
    time.flag = kZoneUnknownFlag;
  } else if (read.kind == Kind::Skipped) {
    time.flag = kSkippedHourFlag;
  } else if (read.kind == Kind::Repeated) {
    time.flag = kRepeatedHourFlag;
  } else {
    time.offset = platform::OffsetText(*read.offsetMinutes);
    time.utc = UtcText(*read.utc);
  }
  return time;
}

UploadFacts SessionClocks::Upload(const studydb::Value& historyId, const std::string& zone,
                                  const studydb::Value& begin, const studydb::Value& lastUpdate,
                                  bool auditSession) const {
  UploadFacts facts;
  const std::optional<DesktopDateTime> updated = studydb::StoredDateTime(lastUpdate);
  // A null id and an id the history lacks both end up as end().
  const auto found = historyId.IsNull() ? history_.end() : history_.find(historyId.AsInteger());
  // For a diary session the update time is already UTC and needs no history entry. An audit
  // session's is desktop-local, so it waits for the HotSync's zone below.
  if (updated && !auditSession) facts.uploadedUtc = UtcText(studydb::InstantOfUtc(*updated));
  if (found == history_.end()) return facts;
  const HotSync& sync = found->second;
  facts.protocolVersion = sync.protocolVersion;
  if (auditSession) {
    if (updated) {
      if (auto instant = studydb::InstantOf(sync.zone, *updated, sync.utcOffset)) {
        facts.uploadedUtc = UtcText(*instant);
      }
    }
    // The conduit judges diary sessions only: an audit session takes its first entry's time.
    return facts;
  }
  const std::optional<DesktopDateTime> local = studydb::StoredDateTime(begin);
  // Without a readable begin or HotSync start the verdict stays empty, which is not the same as
  // false.
  if (!local || !sync.start) return facts;
  if (const auto instant = studydb::InstantOf(zone, *local, sync.utcOffset)) {
    facts.clockSuspect = studydb::ClockSuspect(*instant, *sync.start, sync.protocolLoaded);
  }
  return facts;
}

}  // namespace ardeno::tools
