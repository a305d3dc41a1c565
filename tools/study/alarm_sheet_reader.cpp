// The alarms sheet: when the handheld prompts for each questionnaire.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/ascii_case.h"
#include "tools/study/study_sheet_readers.h"
#include "tools/study/workbook_sheet_rows.h"
#include "vocabulary/time_of_day.h"
#include "vocabulary/weekdays.h"

namespace ardeno::tools {

namespace {

// These names are the candidates from which ReadAlarms picks the nearest one to suggest for an
// unknown kind.
std::vector<std::string_view> KindNames() {
  std::vector<std::string_view> names;
  for (const AlertKindInfo& kind : kAlertKinds) names.push_back(kind.name);
  return names;
}

// "daily", or some of "sun mon tue wed thu fri sat"; empty is every day.
std::array<bool, 7> ReadDays(const SheetRow& row) {
  std::array<bool, 7> days{};
  const std::string text = row.Text("days");
  // An empty cell means every day, so a row needs a days cell only to limit its days.
  if (text.empty() || text == "daily") return {true, true, true, true, true, true, true};
  std::stringstream words(text);
  std::string word;
  while (words >> word) {
    const auto day = std::find(kWeekdayAttributes.begin(), kWeekdayAttributes.end(), word);
    // An unknown word is reported and the remaining words are still read: "mon xyz wed" gives one
    // problem and switches on Monday and Wednesday.
    if (day == kWeekdayAttributes.end()) {
      row.Problem("days", "\"" + word + "\" is not a day",
                  "write daily, or days as sun mon tue wed thu fri sat");
      continue;
    }
    // The position of the name in kWeekdayAttributes is the index of the day, so the order of the
    // words does not matter and a repeated day changes nothing.
    days[static_cast<std::size_t>(day - kWeekdayAttributes.begin())] = true;
  }
  return days;
}

// HH:MM, or HH:MM:SS when `seconds`; nothing (and a problem) for another text.
std::string TimeOfDay(const SheetRow& row, std::string_view column, const std::string& text,
                      bool seconds) {
  // The text is parsed to a second of the day and written anew, so what is stored has two digits
  // in each part. For 21:00 the second is 75600, and 75600 / 3600 = 21.
  const std::optional<int> second = SecondOfDay(text);
  if (!second) {
    row.Problem(column, "\"" + text + "\" is not a time of day", "write the time as HH:MM");
    return "";
  }
  char shown[16];
  if (seconds) {
    std::snprintf(shown, sizeof shown, "%02d:%02d:%02d", *second / 3600, *second / 60 % 60,
                  *second % 60);
  } else {
    std::snprintf(shown, sizeof shown, "%02d:%02d", *second / 3600, *second / 60 % 60);
  }
  return shown;
}

std::string RequiredTime(const SheetRow& row, std::string_view column) {
  const std::string text = row.Required(column, "write the time as HH:MM");
  // An empty cell is returned as it is, so it is not also reported as a text that is not a time of
  // day.
  return text.empty() ? "" : TimeOfDay(row, column, text, false);
}

std::string RequiredMinutes(const SheetRow& row, std::string_view column) {
  // The range runs from 0 to 24 * 60 = 1440 minutes, both ends included. The number goes back to
  // text because the alarm parameters are stored as text.
  const std::optional<long> minutes = row.WholeNumber(column, 0, 1440);
  return minutes ? std::to_string(*minutes) : "";
}

// Appends one schedule to the alarm, so a questionnaire with several participants is built up over
// several rows. The schedule is appended even when a problem was found, which lets later rows be
// checked against it.
void ReadSchedule(const SheetRow& row, const StudyDefinition& study, QuestionnaireAlarm& alarm) {
  AlarmSchedule schedule;
  schedule.participant = row.Text("participant");
  // An empty participant stands for everyone and needs no match in the participants, which must
  // already be read when this runs.
  if (!schedule.participant.empty() &&
      std::none_of(study.participants.begin(), study.participants.end(),
                   [&](const StudyParticipant& p) {
                     return EqualsIgnoringAsciiCase(p.code, schedule.participant);
                   })) {
    row.Problem("participant", "no participant " + schedule.participant,
                "add the participant to the participants sheet, or leave it empty for everyone");
  }
  // The comparison is with the schedules of earlier rows and ignores case, so "p01" after "P01" is
  // a second row. Two rows with an empty participant match each other in the same way.
  if (std::any_of(alarm.schedules.begin(), alarm.schedules.end(), [&](const AlarmSchedule& s) {
        return EqualsIgnoringAsciiCase(s.participant, schedule.participant);
      })) {
    row.Problem("participant", "a second row of times for " +
                                   (schedule.participant.empty() ? std::string("everyone")
                                                                 : schedule.participant),
                "write all of one participant's times in one row");
  }
  schedule.days = ReadDays(row);
  std::stringstream words(row.Required("times", "write the times of day, as 07:30 21:00"));
  std::string word;
  while (words >> word) {
    // A word that is not a time has been reported by TimeOfDay and is left out. The others keep
    // the order of the cell and gain seconds: "07:30 21:00" is stored as 07:30:00 and 21:00:00.
    if (std::string time = TimeOfDay(row, "times", word, true); !time.empty()) {
      schedule.times.push_back(std::move(time));
    }
  }
  alarm.schedules.push_back(std::move(schedule));
}

// The keys are the attribute names of the protocol document, while the arguments are the sheet's
// columns: column start_low fills key startlow. WriteAlert looks the values up by the names in the
// kind's parameters, so a key spelled otherwise would be written as an empty attribute.
void ReadParameters(const SheetRow& row, const StudyDefinition& study, QuestionnaireAlarm& alarm) {
  alarm.days = ReadDays(row);
  auto& parameters = alarm.parameters;
  switch (alarm.kind) {
    case AlertKind::FixedInterval:
      parameters["start"] = RequiredTime(row, "start");
      parameters["end"] = RequiredTime(row, "end");
      parameters["interval"] = RequiredMinutes(row, "interval");
      break;
    case AlertKind::RandomInterval:
      parameters["startlow"] = RequiredTime(row, "start_low");
      parameters["starthigh"] = RequiredTime(row, "start_high");
      parameters["end"] = RequiredTime(row, "end");
      parameters["mininterval"] = RequiredMinutes(row, "min_interval");
      parameters["maxinterval"] = RequiredMinutes(row, "max_interval");
      break;
    case AlertKind::Contingent: {
      const std::string on = row.Required("contingent_on", "name the questionnaire it follows");
      // The name must match exactly, including case. It is looked up among all questionnaires of
      // the study, so the one followed may stand before or after this one.
      if (!on.empty() && std::none_of(study.questionnaires.begin(), study.questionnaires.end(),
                                      [&](const StudyQuestionnaire& q) { return q.name == on; })) {
        row.Problem("contingent_on", "no questionnaire \"" + on + "\"",
                    "name one of the questionnaires sheet");
      }
      parameters["contingenton"] = on;
      // An empty on_end cell counts as no. The value is stored as the word true or false, the form
      // the document uses.
      parameters["contingentonend"] = row.YesNo("on_end", false) ? "true" : "false";
      parameters["delay"] = RequiredMinutes(row, "delay");
      break;
    }
    // Kinds without a case here take nothing from the row but its days.
    default: break;
  }
}

}  // namespace

// The study's questionnaires and participants must be filled in before this runs, since rows are
// matched against both. A questionnaire without a row keeps the alarm it had.
void ReadAlarms(const Workbook& workbook, StudyDefinition& study, WorkbookProblems& problems) {
  const SheetRows sheet(workbook, "alarms", false, problems);
  // Records which questionnaires already had a row, by their index. The kind in the alarm cannot
  // tell this, because it holds a value before any row is read.
  std::vector<bool> given(study.questionnaires.size(), false);
  for (const SheetRow& row : sheet.Rows()) {
    const std::string name = row.Required("questionnaire", "name the questionnaire prompted");
    const auto owner = std::find_if(study.questionnaires.begin(), study.questionnaires.end(),
                                    [&](const StudyQuestionnaire& q) { return q.name == name; });
    if (!name.empty() && owner == study.questionnaires.end()) {
      row.Problem("questionnaire", "no questionnaire \"" + name + "\"",
                  "name one of the questionnaires sheet");
    }
    const std::string kindText = row.Required("kind", "write the alarm's kind, as scheduled");
    const std::optional<AlertKind> kind = AlertKindNamed(kindText);
    if (!kindText.empty() && !kind) {
      row.Problem("kind", "no alarm kind \"" + kindText + "\"",
                  "use one of the kinds, as " + NearestName(kindText, KindNames()));
    }
    // The skip comes after both checks, so a row with an unknown questionnaire and an unknown kind
    // gets both problems at once.
    if (owner == study.questionnaires.end() || !kind) continue;
    QuestionnaireAlarm& alarm = owner->alarm;
    const auto index = static_cast<std::size_t>(owner - study.questionnaires.begin());
    const bool schedules = InfoOf(*kind).times == AlarmTimes::StudyDatabase;
    // A further row is accepted only when the kind is the same and takes its times from the study
    // database. Two scheduled rows pass, one for each participant; a second fixed interval row, or
    // a scheduled row after a perdevice one, is refused and leaves the first alarm unchanged.
    if (given[index] && (alarm.kind != *kind || !schedules)) {
      row.Problem("kind", "a second alarm of " + name,
                  schedules ? "give the questionnaire's rows one kind"
                            : "a " + kindText + " alarm takes one row");
      continue;
    }
    given[index] = true;
    alarm.kind = *kind;
    if (schedules) {
      ReadSchedule(row, study, alarm);
    } else {
      ReadParameters(row, study, alarm);
    }
  }
}

}  // namespace ardeno::tools
