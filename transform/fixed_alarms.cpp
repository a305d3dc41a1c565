// The rows of "FAlarm-Tqvs": a questionnaire's fixed alarm times from the study
// database, with the day flags of the alert they belong to.
#include "transform/alarm_tables.h"

#include <cstdio>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/error.h"
#include "studydb/recordset.h"
#include "logs/error_handler.h"
#include "transform/row_text.h"
#include "transform/study_connection.h"
#include "transform/text_values.h"
#include "vocabulary/time_of_day.h"

namespace ardeno::transform {

namespace {

constexpr std::array<const char*, 7> kDayColumns = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};

// A Yes/No column that holds yes; no, Null and anything else are not.
bool HoldsYes(const studydb::Value& value) {
  return !value.IsNull() && EqualsIgnoringAsciiCase(value.ToText(), "true");
}

// The time of day of an AlertTime value ("7:05:00", "19:05:00", or a date-time
// text) as "hh:nn:ss".
std::string AlarmTimeText(const studydb::Value& value) {
  const std::string text = value.ToText();
  const std::size_t lastBlank = text.find_last_of(' ');
  const std::string time = lastBlank == std::string::npos ? text : text.substr(lastBlank + 1);
  const std::optional<int> second = SecondOfDay(time);
  if (!second) {
    throw Error(kErrTypeMismatch, "Type mismatch: \"" + text + "\" is not a time of day");
  }
  char formatted[16];
  std::snprintf(formatted, sizeof formatted, "%02d:%02d:%02d", *second / 3600, *second / 60 % 60,
                *second % 60);
  return formatted;
}

// The alert of this questionnaire and type set up for the participant, else the
// first one the database returns for anybody; 0 when there is none.
std::int64_t ChosenAlertId(studydb::Connection& database, std::int64_t questionnaireId,
                           std::int64_t participantId, const std::string& alertType) {
  studydb::Recordset alerts;
  alerts.Open(database,
              "SELECT AlertId FROM tbl_Alert WHERE ParticipantId = ? AND QuestionnaireId = ? "
              "AND Type = ?",
              {participantId, questionnaireId, alertType});
  if (alerts.RecordCount() == 0) {
    alerts.Open(database, "SELECT AlertId FROM tbl_Alert WHERE QuestionnaireId = ? AND Type = ?",
                {questionnaireId, alertType});
  }
  return alerts.RecordCount() > 0 ? alerts.Field("AlertId").AsInteger() : 0;
}

}  // namespace

void setAlarmDaysOfWeek(SessionState& state, std::int64_t liAlertId, DayFlags& days) {
  studydb::Recordset alert;
  alert.Open(StudyDatabase(state), "SELECT * FROM tbl_Alert WHERE AlertID = ?", {liAlertId});
  if (alert.RecordCount() == 0) return;
  for (std::size_t day = 0; day < kDayColumns.size(); ++day) {
    days[day].assign(1, HoldsYes(alert.Field(kDayColumns[day])) ? '1' : '0');
  }
}

std::string FixedAlarmXmlFromDB(SessionState& state, const std::string& lsQuestionnaireId,
                                std::int64_t liUserid, const std::string& AlertType) {
  return RunWithErrorHandler(
      "Error in FixedAlarmXmlFromDB : ", "FixedAlarmXmlFromDB", std::string(), [&] {
        studydb::Connection& database = StudyDatabase(state);
        const std::int64_t alertId =
            ChosenAlertId(database, IdFromText(lsQuestionnaireId), liUserid, AlertType);
        if (alertId == 0) return std::string();

        DayFlags days;
        setAlarmDaysOfWeek(state, alertId, days);
        studydb::Recordset times;
        times.Open(database, "SELECT AlertTime FROM tbl_AlertTime WHERE AlertId = ?", {alertId});
        std::string rows;
        for (; !times.Eof(); times.MoveNext()) {
          std::vector<std::string> fields{EscapeMarkup(lsQuestionnaireId)};
          fields.insert(fields.end(), days.begin(), days.end());
          fields.push_back(AlarmTimeText(times.Field("AlertTime")));
          rows += TableRow(fields);
        }
        return rows;
      });
}

}  // namespace ardeno::transform
