// Whose clock each exported time is. The handheld's wall-clock times are read
// in the participant's zone: local time with its offset and UTC beside it, or
// a flag when the zone names no single instant (never a shifted time). The
// upload's time comes as UTC, with the protocol version the session was
// answered under and whether the handheld's clock can have given its time.
// Each participant's zone and the HotSync history are read once.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "platform/desktop_date_time.h"
#include "studydb/connection.h"
#include "studydb/value.h"

namespace ardeno::tools {

inline constexpr const char* kSkippedHourFlag = "skipped hour";
inline constexpr const char* kRepeatedHourFlag = "repeated hour";
inline constexpr const char* kZoneUnknownFlag = "zone unknown";
inline constexpr const char* kNotATimeFlag = "not a date and time";

struct ExportedTime {
  std::optional<std::string> wallClock;  // "2025-03-31T12:07:44", as the handheld showed it
  std::optional<std::string> offset;     // "+02:00", when the zone gives one
  std::optional<std::string> utc;        // "2025-03-31T10:07:44Z", likewise
  std::optional<std::string> flag;       // why there is no offset

  // ISO 8601 with the offset; the wall clock alone when flagged.
  std::optional<std::string> LocalText() const;
};

// What the HotSync that stored a session says of it; empty when no HotSync is known.
struct UploadFacts {
  std::optional<std::string> protocolVersion;
  std::optional<bool> clockSuspect;
  std::optional<std::string> uploadedUtc;
};

class SessionClocks {
 public:
  // Reads the HotSync history; call studydb::EnsureAddedTables first.
  explicit SessionClocks(studydb::Connection& connection);

  // The participant's zone (IANA name), empty when unknown.
  const std::string& ZoneOf(const std::string& participant);

  // A stored handheld time read in the zone.
  static ExportedTime Read(const std::string& zone, const studydb::Value& stored);

  // `historyId` the HotSync that stored the session; `begin` its stored begin,
  // `lastUpdate` its LastServerUpdateTime (desktop-local for the audit session).
  UploadFacts Upload(const studydb::Value& historyId, const std::string& zone,
                     const studydb::Value& begin, const studydb::Value& lastUpdate,
                     bool auditSession) const;

 private:
  struct HotSync {
    std::optional<std::time_t> start;
    std::string zone;
    std::optional<int> utcOffset;
    std::optional<std::string> protocolVersion;
    std::optional<std::time_t> protocolLoaded;  // by the participant's latest earlier HotSync
  };

  studydb::Connection& connection_;
  std::map<std::string, std::string> zones_;
  std::map<std::int64_t, HotSync> history_;
};

}  // namespace ardeno::tools
