// The alarm rows that come from the protocol document: fixed interval, random
// interval, contingent and unprompted, and the day flags of <activeon>.
#include "transform/alarm_tables.h"

#include <vector>

#include "logs/error_handler.h"
#include "transform/document_values.h"
#include "transform/row_text.h"
#include "vocabulary/alert_kinds.h"
#include "vocabulary/weekdays.h"

namespace ardeno::transform {

namespace {

// The three document-driven builders differ only in their kind and the name
// their failures are told under.
struct ParameterAlarm {
  const char* boxPrefix;
  const char* logRoutine;
  AlertKind kind;
};

const ParameterAlarm kFixedInterval{"Error in FixedIntervalXml : ", "FixedIntervalXml",
                                    AlertKind::FixedInterval};
const ParameterAlarm kRandomInterval{"Error in RandomIntervalXml : ", "RandomIntervalXml",
                                     AlertKind::RandomInterval};
const ParameterAlarm kContingent{"Error in ContingentXml : ", "ContingentXml",
                                 AlertKind::Contingent};

// F1 the questionnaire id, F2 to F8 the day flags (empty without <activeon>),
// then the parameters as the document gives them.
std::string ParameterAlarmRow(const ParameterAlarm& alarm, pugi::xml_node recnode,
                              const std::string& questionnaireId) {
  return RunWithErrorHandler(alarm.boxPrefix, alarm.logRoutine, std::string(), [&] {
    DayFlags days;
    setFixedAlarmDaysOfWeek(recnode, days);
    const AlertKindInfo& kind = InfoOf(alarm.kind);
    const pugi::xml_node parameters = recnode.child(kind.parameterElement);
    if (!parameters) return std::string();
    std::vector<std::string> fields{EscapeMarkup(questionnaireId)};
    fields.insert(fields.end(), days.begin(), days.end());
    for (const char* attribute : kind.parameters) {
      fields.push_back(EscapeMarkup(RequiredAttribute(parameters, attribute)));
    }
    return TableRow(fields);
  });
}

}  // namespace

void setFixedAlarmDaysOfWeek(pugi::xml_node recnode, DayFlags& days) {
  const pugi::xml_node activeOn = recnode.child("activeon");
  if (!activeOn) return;
  for (std::size_t day = 0; day < kWeekdayAttributes.size(); ++day) {
    days[day].assign(1,
                     RequiredAttribute(activeOn, kWeekdayAttributes[day]) == "true" ? '1' : '0');
  }
}

std::string FixedIntervalXml(pugi::xml_node recnode, const std::string& lsQuestionaireId) {
  return ParameterAlarmRow(kFixedInterval, recnode, lsQuestionaireId);
}

std::string RandomIntervalXml(pugi::xml_node recnode, const std::string& lsQuestionaireId) {
  return ParameterAlarmRow(kRandomInterval, recnode, lsQuestionaireId);
}

std::string ContingentXml(pugi::xml_node recnode, const std::string& lsQuestionaireId) {
  return ParameterAlarmRow(kContingent, recnode, lsQuestionaireId);
}

std::string ParameterAlarmXml(AlertKind kind, pugi::xml_node recnode,
                              const std::string& lsQuestionaireId) {
  for (const ParameterAlarm* alarm : {&kFixedInterval, &kRandomInterval, &kContingent}) {
    if (alarm->kind == kind) return ParameterAlarmRow(*alarm, recnode, lsQuestionaireId);
  }
  return std::string();
}

std::string UnpromptedXml(pugi::xml_node, const std::string& lsQuestionaireId,
                          const std::string& lsQuestionaireName) {
  return TableRow({lsQuestionaireName, EscapeMarkup(lsQuestionaireId)});
}

}  // namespace ardeno::transform
