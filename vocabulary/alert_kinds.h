// The alert kinds a protocol document gives its questionnaires: the name the
// document spells each with, the handheld table its alarm rows go to, and
// where the alarm times come from (the study database, or parameters in the
// document, in the order the alarm row carries them). Everything that tells
// one kind from another asks here.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/handheld_tables.h"

namespace ardeno {

enum class AlertKind { Scheduled, FixedInterval, RandomInterval, Unprompted, Contingent, PerDevice };

enum class AlarmTimes {
  StudyDatabase,       // tbl_Alert and tbl_AlertTime, per participant
  DocumentParameters,  // attributes of one element below the alert
  None,                // the participant starts the questionnaire
};

struct AlertKindInfo {
  AlertKind kind;
  const char* name;  // as the document spells it, exactly
  Table table;
  AlarmTimes times;
  const char* studyAlertType;    // StudyDatabase: the AlertType of tbl_Alert
  const char* parameterElement;  // DocumentParameters: the element below <alert>
  std::span<const char* const> parameters;
};

namespace alert_parameters {
inline constexpr const char* kFixedInterval[] = {"start", "end", "interval"};
inline constexpr const char* kRandomInterval[] = {"startlow", "starthigh", "end", "mininterval",
                                                  "maxinterval"};
inline constexpr const char* kContingent[] = {"contingenton", "contingentonend", "delay"};
}  // namespace alert_parameters

inline constexpr std::array<AlertKindInfo, 6> kAlertKinds = {{
    {AlertKind::Scheduled, "scheduled", Table::FixedAlarm, AlarmTimes::StudyDatabase,
     "fixedschedule", nullptr, {}},
    {AlertKind::FixedInterval, "fixedinterval", Table::FixedInterval,
     AlarmTimes::DocumentParameters, nullptr, "fixedintervalparams",
     alert_parameters::kFixedInterval},
    {AlertKind::RandomInterval, "randominterval", Table::RandomInterval,
     AlarmTimes::DocumentParameters, nullptr, "randomintervalparams",
     alert_parameters::kRandomInterval},
    {AlertKind::Unprompted, "unprompted", Table::Unprompted, AlarmTimes::None, nullptr, nullptr,
     {}},
    // The protocol files spell the element so.
    {AlertKind::Contingent, "contingent", Table::Contingent, AlarmTimes::DocumentParameters,
     nullptr, "contiengentprops", alert_parameters::kContingent},
    {AlertKind::PerDevice, "perdevice", Table::FixedAlarm, AlarmTimes::StudyDatabase, "perdevice",
     nullptr, {}},
}};

constexpr const AlertKindInfo& InfoOf(AlertKind kind) {
  return kAlertKinds[static_cast<std::size_t>(kind)];
}

// The kind the document's name spells, exactly; nothing for any other text.
std::optional<AlertKind> AlertKindNamed(std::string_view name);

// "scheduled, fixedinterval, ...", for messages that list them.
std::string AlertKindNames();

// An alarm row of a kind with document parameters, read after its
// questionnaire id: the seven day flags, then the parameters in order.
inline constexpr std::size_t kAlarmRowDayFlags = 7;

// Where the parameter of that name lies in such a row, counted after the
// questionnaire id; the kind must have it.
std::size_t AlarmParameterField(const AlertKindInfo& kind, std::string_view name);

// The parameter of that name in such a row; nothing when the row is short of it.
std::optional<std::string> AlarmParameter(const AlertKindInfo& kind,
                                          const std::vector<std::string>& fieldsAfterId,
                                          std::string_view name);

}  // namespace ardeno
