// Alarms of the study database and the protocol document as rows of the alarms sheet.
#include "tools/study/alarm_export.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/text_trim.h"
#include "studydb/recordset.h"
#include "tools/study/stored_values.h"
#include "tools/study/workbook_rows.h"
#include "vocabulary/alert_kinds.h"
#include "vocabulary/time_of_day.h"
#include "vocabulary/weekdays.h"

namespace ardeno::tools {

namespace {

// The columns the document's alert parameters go to.
constexpr std::pair<std::string_view, std::string_view> kParameterColumns[] = {
    {"start", "start"},          {"end", "end"},
    {"interval", "interval"},    {"startlow", "start_low"},
    {"starthigh", "start_high"}, {"mininterval", "min_interval"},
    {"maxinterval", "max_interval"}, {"contingenton", "contingent_on"},
    {"contingentonend", "on_end"},   {"delay", "delay"},
};

// Gives an empty view for a parameter that has no column in the table.
std::string_view ColumnOf(std::string_view parameter) {
  for (const auto& [name, column] : kParameterColumns) {
    if (name == parameter) return column;
  }
  return {};
}

// Seven set days shorten to "daily"; otherwise the set days are named in array order with one
// blank between them, so Monday and Wednesday give "mon wed".
std::string DaysText(const std::array<bool, 7>& days) {
  if (std::all_of(days.begin(), days.end(), [](bool on) { return on; })) return "daily";
  std::string text;
  for (std::size_t d = 0; d < days.size(); ++d) {
    if (days[d]) text += (text.empty() ? "" : " ") + std::string(kWeekdayAttributes[d]);
  }
  return text;
}

// "HH:MM" of a stored alarm time ("HH:MM:SS", or a date-time whose last word it is).
std::optional<std::string> AlarmTimeText(const std::string& stored) {
  // Only the part after the last blank is parsed, so a date before the time has no effect. A time
  // of 07:30:00 is second 27000, and 27000 / 3600 = 7 and 27000 / 60 % 60 = 30 give "07:30".
  const std::size_t lastBlank = stored.find_last_of(' ');
  const std::optional<int> second =
      SecondOfDay(lastBlank == std::string::npos ? stored : stored.substr(lastBlank + 1));
  // HH:MM has no place for seconds, so 07:30:15 (27015, remainder 15) gives nothing instead of
  // being rounded.
  if (!second || *second % 60 != 0) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", *second / 3600, *second / 60 % 60);
  return std::string(text);
}

// Writes one row for each alert that has this questionnaire's id and the kind's Type. Alerts of
// another Type are passed over here and reported by AddQuestionnaireAlarms.
void AddStudyAlarmRows(const AlertKindInfo& kind, const std::string& questionnaire,
                       std::int64_t questionnaireId, const std::vector<StudyAlert>& alerts,
                       WorkbookSheet& alarms, ExportProblems& problems) {
  bool any = false;
  for (const StudyAlert& alert : alerts) {
    if (alert.questionnaireId != questionnaireId) continue;
    // The Type is compared without outer blanks or regard to case. AddQuestionnaireAlarms repeats
    // this same test to find the alerts not written, so the two must change together, or an alert
    // could be both written and reported, or neither.
    if (!EqualsIgnoringAsciiCase(TrimBlanks(alert.type), kind.studyAlertType)) continue;
    any = true;
    std::vector<std::pair<int, std::string>> times;
    for (const std::string& stored : alert.times) {
      const std::optional<std::string> time = AlarmTimeText(stored);
      if (!time) {
        problems.push_back(InQuestionnaire(questionnaire) + "the alarm time \"" + stored +
                           "\" of tbl_Alert row " + std::to_string(alert.alertId) +
                           " is not a time of day in whole minutes (HH:MM)");
        // The loop goes on after a bad time, so one run names every bad time of the alert. The row
        // is still added without it, and the recorded problem is what makes RefuseWithProblems
        // throw.
        continue;
      }
      // The second of the day is kept beside the text as the sort key.
      times.emplace_back(*SecondOfDay(*time), *time);
    }
    // The times arrive in AlertTimeId order, which need not be the order of the day. Equal times
    // are kept.
    std::sort(times.begin(), times.end());
    std::string timesText;
    for (const auto& [second, time] : times) timesText += (timesText.empty() ? "" : " ") + time;
    AddWorkbookRow(alarms, {{"questionnaire", questionnaire},
                            {"kind", kind.name},
                            {"participant", alert.participant},
                            {"days", DaysText(alert.days)},
                            {"times", timesText}});
  }
  // This looks at whether a row of the right Type exists, not at its times: a matching alert
  // without times still counts and gives a row with an empty times cell.
  if (!any) {
    problems.push_back(InQuestionnaire(questionnaire) + "its alert is " + kind.name +
                       " but tbl_Alert has no row of Type '" + kind.studyAlertType +
                       "' for it, so it has no alarm times to write (fix: add its times, or "
                       "make it unprompted)");
  }
}

// Adds exactly one row, even when problems are found. A kind whose times are not document
// parameters gets only its questionnaire and kind cells.
void AddDocumentAlarmRow(const AlertKindInfo& kind, pugi::xml_node alert,
                         const std::string& questionnaire, WorkbookSheet& alarms,
                         ExportProblems& problems) {
  WorkbookCells cells = {{"questionnaire", questionnaire}, {"kind", kind.name}};
  if (kind.times == AlarmTimes::DocumentParameters) {
    const pugi::xml_node activeOn = alert.child("activeon");
    // Reading can go on after this problem because a null pugixml node gives null attributes with
    // empty values; every day then reads as off.
    if (!activeOn) {
      problems.push_back(InQuestionnaire(questionnaire) + "its alert has no <activeon>");
    }
    std::array<bool, 7> days{};
    for (std::size_t d = 0; d < days.size(); ++d) {
      // Only the exact text "true" switches a day on; a missing attribute or any other text leaves
      // it off.
      days[d] = std::string_view(activeOn.attribute(kWeekdayAttributes[d]).value()) == "true";
    }
    cells.emplace_back("days", DaysText(days));
    const pugi::xml_node parameters = alert.child(kind.parameterElement);
    if (!parameters) {
      problems.push_back(InQuestionnaire(questionnaire) + "its alert has no <" +
                         kind.parameterElement + ">");
    }
    for (const char* name : kind.parameters) {
      const pugi::xml_attribute value = parameters.attribute(name);
      // The test of the element itself keeps a missing element to the one problem above, instead
      // of adding a "has no" problem for each of its attributes.
      if (parameters && !value) {
        problems.push_back(InQuestionnaire(questionnaire) + "its <" + kind.parameterElement +
                           "> has no " + name);
      }
      std::string text = value.value();
      // This column is the one whose text is converted: the document holds true or false, and the
      // cell gets the result of YesNo. The other parameters are copied as they stand.
      if (ColumnOf(name) == "on_end") {
        if (text != "true" && text != "false") {
          problems.push_back(InQuestionnaire(questionnaire) + "its " + name + " \"" + text +
                             "\" is neither true nor false");
        }
        text = YesNo(text == "true");
      }
      cells.emplace_back(ColumnOf(name), text);
    }
  }
  AddWorkbookRow(alarms, cells);
}

}  // namespace

std::vector<StudyAlert> ReadStudyAlerts(studydb::Connection& connection,
                                        std::int64_t protocolId) {
  std::vector<StudyAlert> alerts;
  // Maps an AlertId to its index in alerts. An index stays right while the vector grows, whereas a
  // pointer or reference to an element would not.
  std::map<std::int64_t, std::size_t> positions;
  studydb::Recordset rows;
  // The inner join limits the alerts to the protocol's questionnaires. The left join keeps an
  // alert that has no participant, which an inner join would drop.
  rows.Open(connection,
            "SELECT a.AlertId, a.QuestionnaireId, a.Type, p.ParticipantCode, a.Sunday, "
            "a.Monday, a.Tuesday, a.Wednesday, a.Thursday, a.Friday, a.Saturday "
            "FROM tbl_Alert a JOIN tbl_Questionnaire q ON q.QuestionnaireId = a.QuestionnaireId "
            "LEFT JOIN tbl_Participant p ON p.ParticipantId = a.ParticipantId "
            "WHERE q.ProtocolID = ? ORDER BY a.AlertId",
            {protocolId});
  for (; !rows.Eof(); rows.MoveNext()) {
    StudyAlert& alert = alerts.emplace_back();
    alert.alertId = rows.Field(0).AsInteger();
    alert.questionnaireId = rows.Field(1).AsInteger();
    alert.type = StoredText(rows.Field(2));
    alert.participant = StoredText(rows.Field(3));
    // Fields 4 to 10 are the day columns in the order of the SELECT, Sunday first as in
    // StudyAlert::days. A change to the column list must keep both in step.
    for (std::size_t d = 0; d < 7; ++d) alert.days[d] = StoredYes(rows.Field(4 + d));
    positions[alert.alertId] = alerts.size() - 1;
  }
  // The times come from a second query because an alert can have many; joining them into the first
  // would repeat the alert once for each time.
  studydb::Recordset times;
  times.Open(connection,
             "SELECT t.AlertId, t.AlertTime FROM tbl_AlertTime t "
             "JOIN tbl_Alert a ON a.AlertId = t.AlertId "
             "JOIN tbl_Questionnaire q ON q.QuestionnaireId = a.QuestionnaireId "
             "WHERE q.ProtocolID = ? ORDER BY t.AlertId, t.AlertTimeId",
             {protocolId});
  for (; !times.Eof(); times.MoveNext()) {
    const auto found = positions.find(times.Field(0).AsInteger());
    // A time whose alert the first query did not return has nowhere to go and is skipped.
    if (found == positions.end()) continue;
    alerts[found->second].times.push_back(StoredText(times.Field(1)));
  }
  return alerts;
}

void AddQuestionnaireAlarms(pugi::xml_node alert, const std::string& questionnaire,
                            std::int64_t questionnaireId, const std::vector<StudyAlert>& alerts,
                            WorkbookSheet& alarms, ExportProblems& problems) {
  // Without an <alert>, or with an unknown type below, there is no kind to compare the study
  // alerts with, so the function returns before the check at its end.
  if (!alert) {
    problems.push_back(InQuestionnaire(questionnaire) + "it has no <alert>");
    return;
  }
  const std::string type = TrimBlanks(alert.attribute("type").value());
  const std::optional<AlertKind> kind = AlertKindNamed(type);
  if (!kind) {
    problems.push_back(InQuestionnaire(questionnaire) + "the alert type \"" + type +
                       "\" is not one the protocol guide lists (" + AlertKindNames() + ")");
    return;
  }
  const AlertKindInfo& info = InfoOf(*kind);
  if (info.times == AlarmTimes::StudyDatabase) {
    AddStudyAlarmRows(info, questionnaire, questionnaireId, alerts, alarms, problems);
  } else {
    AddDocumentAlarmRow(info, alert, questionnaire, alarms, problems);
  }
  // Reports each alert of this questionnaire that was not written as a row. With a kind that takes
  // its times from the document that is all of them; with a study database kind it is those of a
  // different Type.
  for (const StudyAlert& other : alerts) {
    if (other.questionnaireId != questionnaireId) continue;
    if (info.times == AlarmTimes::StudyDatabase &&
        EqualsIgnoringAsciiCase(TrimBlanks(other.type), info.studyAlertType)) {
      continue;
    }
    problems.push_back(InQuestionnaire(questionnaire) + "tbl_Alert row " +
                       std::to_string(other.alertId) + " has Type '" + other.type +
                       "', which its " + info.name +
                       " alert never reads, and the workbook cannot hold (fix: DELETE FROM "
                       "tbl_Alert WHERE AlertId = " + std::to_string(other.alertId) +
                       ", or give the document the alert it was meant for)");
  }
}

}  // namespace ardeno::tools
