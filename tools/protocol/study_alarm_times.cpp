// Reading the alarm times with SQL both kinds of study database read alike.
#include "tools/protocol/study_alarm_times.h"

#include <optional>

#include "platform/ascii_case.h"
#include "studydb/recordset.h"
#include "vocabulary/time_of_day.h"

namespace ardeno::tools {

namespace {

// Runs one joined query for the named protocol and turns its rows, one per alert and time, into
// StudyAlarmTime records, reading fields by their position in the SELECT list. The helpers level
// out how a value may be stored: a null becomes empty text, a day flag may be a boolean, an
// integer or text, and a time may follow a date. Rows without a readable time are dropped.
std::string TextOf(const studydb::Value& value) { return value.IsNull() ? "" : value.ToText(); }

bool HoldsYes(const studydb::Value& value) {
  if (value.kind() == studydb::Value::Kind::Boolean) return value.AsBoolean();
  if (value.kind() == studydb::Value::Kind::Integer) return value.AsInteger() != 0;
  return EqualsIgnoringAsciiCase(TextOf(value), "true");
}

// An AlertTime as "HH:MM:SS" or a date-time text whose last word is the time.
std::optional<int> MinutesOf(const studydb::Value& value) {
  const std::string text = TextOf(value);
  // The part after the last blank is what gets parsed, so a date in front does no harm: a text
  // ending in " 08:30:00" gives 30600 seconds and so 510 minutes.
  const std::size_t lastBlank = text.find_last_of(' ');
  const std::optional<int> second =
      SecondOfDay(lastBlank == std::string::npos ? text : text.substr(lastBlank + 1));
  if (!second) return std::nullopt;
  return *second / 60;
}

}  // namespace

std::vector<StudyAlarmTime> ReadStudyAlarmTimes(studydb::Connection& connection,
                                                const std::string& protocolName) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT q.Name, a.Type, p.ParticipantCode, a.Sunday, a.Monday, a.Tuesday, "
            "a.Wednesday, a.Thursday, a.Friday, a.Saturday, t.AlertTime FROM tbl_Alert a "
            "JOIN tbl_Questionnaire q ON q.QuestionnaireId = a.QuestionnaireId "
            "JOIN tbl_Protocol r ON r.ProtocolId = q.ProtocolID "
            "JOIN tbl_AlertTime t ON t.AlertId = a.AlertId "
            "LEFT JOIN tbl_Participant p ON p.ParticipantId = a.ParticipantId "
            "WHERE r.Name = ? ORDER BY a.AlertId, t.AlertTime",
            {protocolName});
  std::vector<StudyAlarmTime> times;
  for (; !rows.Eof(); rows.MoveNext()) {
    const std::optional<int> minutes = MinutesOf(rows.Field(10));
    if (!minutes) continue;
    StudyAlarmTime time{TextOf(rows.Field(0)), TextOf(rows.Field(1)), TextOf(rows.Field(2)),
                        {}, *minutes};
    // Fields 3 to 9 are the day columns, Sunday to Saturday, and field 10 is the time, so a change
    // to the SELECT list must be carried over here.
    for (std::size_t d = 0; d < 7; ++d) time.days[d] = HoldsYes(rows.Field(3 + d));
    times.push_back(std::move(time));
  }
  return times;
}

}  // namespace ardeno::tools
