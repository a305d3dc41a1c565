// A study as its workbook describes it, checked: what the protocol document
// and the study tables are made from.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/alert_kinds.h"
#include "vocabulary/question_types.h"

namespace ardeno::tools {

struct StudySettings {
  std::string account;
  std::string protocolName;
  std::string version;
  std::string syncId;
  std::string dateCreated;  // YYYY-MM-DDTHH:MM:SS
  std::string wirelessPassword;
  std::string timeZone;
};

// An answer of a choice or binary item.
struct ChoiceAnswer {
  std::string value;
  std::string label;
  std::string next;
  bool dontKnow = false;
};

struct ValueRoute {
  std::string lower;
  std::string upper;
  std::string next;
};

struct DontKnowAnswer {
  std::string value;  // may be empty: the handheld's own code
  std::string label;
  std::string next;
};

struct SurveyItem {
  std::string code;
  QuestionType type = QuestionType::Instruction;
  bool showsDate = false;  // datetime items
  bool showsTime = false;
  std::string label;
  bool allowDontKnow = false;
  bool allowGoBack = false;
  std::string next;
  std::string lower, upper, lowerLabel, upperLabel, step;
  std::vector<ValueRoute> routes;  // the whole of lower..upper to next when none are given
  std::optional<DontKnowAnswer> dontKnow;
  std::vector<ChoiceAnswer> choices;
};

// A participant's (or everyone's) days and times of a scheduled or perdevice alarm.
struct AlarmSchedule {
  std::string participant;  // empty: everyone
  std::array<bool, 7> days{};
  std::vector<std::string> times;  // HH:MM:SS
};

struct QuestionnaireAlarm {
  AlertKind kind = AlertKind::Unprompted;
  std::array<bool, 7> days{};
  // The document parameters of the kind, by their attribute names.
  std::map<std::string, std::string> parameters;
  std::vector<AlarmSchedule> schedules;
};

struct StudyQuestionnaire {
  std::string name;
  int timeout = 0;
  bool allowGoBack = false;
  std::string syncId;
  std::string firstItem;
  QuestionnaireAlarm alarm;
  std::vector<SurveyItem> items;
};

struct StudyParticipant {
  std::string code;
  bool active = true;
  std::string timeZone;  // the participant's own, else the settings' one; may be empty
};

struct StudyDefinition {
  StudySettings settings;
  std::vector<StudyQuestionnaire> questionnaires;
  std::vector<StudyParticipant> participants;
};

}  // namespace ardeno::tools
