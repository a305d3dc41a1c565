// The protocol as the last HotSync left it on a handheld, read back from the
// nine protocol tables: the questionnaires with their questions and answer
// rows, and the alarm schedules. Only what a participant's handheld acts on.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ardeno::platform {
class PalmStore;
}

namespace ardeno::tools {

// One row of "Response-Tqvs" for a question; code is the last part of its key.
struct DiaryResponse {
  std::int64_t code = 0;
  std::string f2, f3, f4, f5;
};

struct DiaryQuestion {
  std::string itemId;
  std::string type;
  std::vector<DiaryResponse> responses;  // in table order

  const DiaryResponse* Find(std::int64_t code) const;
};

struct DiaryQuestionnaire {
  std::string name;  // F1
  std::string id;    // F2, the questionnaire id in the study database
  std::int64_t timeoutMinutes = 0;
  std::string firstItem;                           // F5
  std::string syncId;                              // F6
  std::map<std::string, DiaryQuestion> questions;  // by item id
};

// Active days, Sunday first; no flags at all (empty fields) means every day.
struct DayFlags {
  std::optional<std::array<bool, 7>> days;
  bool Active(int weekday) const { return !days || (*days)[static_cast<std::size_t>(weekday)]; }
};

// An alarm at fixed times of day ("FAlarm-Tqvs": scheduled and per-device).
struct FixedAlarm {
  std::string questionnaireId;
  DayFlags days;
  std::int64_t time = 0;  // seconds since midnight
};

// "FInterval-Tqvs": from start to end, every interval minutes.
struct FixedIntervalAlarm {
  std::string questionnaireId;
  DayFlags days;
  std::int64_t start = 0, end = 0, intervalMinutes = 0;
};

// "RInterval-Tqvs": the first alarm between startLow and startHigh, then after
// a random gap of minInterval to maxInterval minutes, until end.
struct RandomIntervalAlarm {
  std::string questionnaireId;
  DayFlags days;
  std::int64_t startLow = 0, startHigh = 0, end = 0, minIntervalMinutes = 0, maxIntervalMinutes = 0;
};

// "AContingent-Tqvs": delay minutes after a session of the questionnaire named
// `after` started (or ended, with fromEnd).
struct ContingentAlarm {
  std::string questionnaireId;
  DayFlags days;
  std::string after;
  bool fromEnd = false;
  std::int64_t delayMinutes = 0;
};

struct DiaryProtocol {
  std::vector<DiaryQuestionnaire> questionnaires;  // in table order
  std::vector<FixedAlarm> fixedAlarms;
  std::vector<FixedIntervalAlarm> fixedIntervals;
  std::vector<RandomIntervalAlarm> randomIntervals;
  std::vector<std::string> unprompted;  // questionnaire ids
  std::vector<ContingentAlarm> contingents;

  const DiaryQuestionnaire* FindById(const std::string& id) const;
};

// The text as a whole decimal number; nothing for anything else.
std::optional<std::int64_t> WholeNumber(const std::string& text);

// Reads the protocol tables (every field without its surrounding blanks). Throws ardeno::Error when
// the handheld has no questionnaires or a row does not hold what the handheld needs (naming it).
DiaryProtocol ReadDiaryProtocol(const platform::PalmStore& store);

}  // namespace ardeno::tools
