// Drawing the alarm week.
#include "tools/protocol/week_timeline.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/ascii_case.h"
#include "tools/report/html_text.h"
#include "vocabulary/alert_kinds.h"
#include "vocabulary/time_of_day.h"
#include "vocabulary/weekdays.h"

namespace ardeno::tools {

namespace {

// Draws the week as one SVG and puts a list in words below it, both from the questionnaires' alarm
// rows and, when given, the study's alarm times. For each questionnaire the prompts are first
// worked out as minutes after midnight for each day, either from its own times or by shifting
// those of the questionnaire it waits for, and then turned into pixels. Alarms without exact times
// become bands instead of marks. Alarm parameters are dereferenced without a check of their own,
// so Whole() has to hold before they are read.
constexpr std::array<const char*, 6> kColours = {"#1f77b4", "#d62728", "#2ca02c",
                                                 "#9467bd", "#ff7f0e", "#8c564b"};
// Pixels. With 30 to the hour, a minute is half a pixel wide.
constexpr int kLeft = 50, kRight = 24, kHourWidth = 30, kRowHeight = 28, kTop = 24;
constexpr int kDayMinutes = 24 * 60;

// Minutes after midnight of a time of day, or -1.
int Minutes(const std::string& clock) {
  const std::optional<int> second = SecondOfDay(clock);
  return second ? *second / 60 : -1;
}

// Gives -1 for text that does not start with a number or is out of int's range. Callers reject
// negative values, so -1 needs no separate check.
int Number(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// Hours are taken modulo 100 so that they stay at two digits and the text fits the buffer. 1440
// gives "24:00", the last label of the axis.
std::string Clock(int minutes) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 100, minutes % 60);
  return text;
}

double X(int minutes) { return kLeft + minutes * kHourWidth / 60.0; }

// Cuts off the fraction: minute 15 lies at 57.5 and is written as 57.
std::string Num(double value) { return std::to_string(static_cast<int>(value)); }

// The day flags of the alarm row ("1" a day the alarm is on); every day when none.
std::array<bool, 7> ActiveDays(const CatalogueAlarm& alarm) {
  std::array<bool, 7> days{};
  for (std::size_t d = 0; d < 7; ++d) {
    // A row with fewer than seven fields counts as on for the whole week, and an empty flag counts
    // as on for its day; other texts than "1" switch the day off.
    days[d] = alarm.fields.size() < 7 || alarm.fields[d].empty() || alarm.fields[d] == "1";
  }
  return days;
}

// A parameter of the alarm row, or nothing when the row is short of it.
class Parameters {
 public:
  explicit Parameters(const CatalogueAlarm& alarm) : alarm_(alarm) {}
  std::optional<std::string> operator[](std::string_view name) const {
    return alarm_.kind ? AlarmParameter(InfoOf(*alarm_.kind), alarm_.fields, name) : std::nullopt;
  }
  // True when the row is long enough for the day flags and all parameters of its kind. The code
  // that writes *p["..."] relies on this having been checked.
  bool Whole() const {
    return alarm_.kind &&
           alarm_.fields.size() >= kAlarmRowDayFlags + InfoOf(*alarm_.kind).parameters.size();
  }

 private:
  // Held by reference, so the alarm must outlive this object.
  const CatalogueAlarm& alarm_;
};

struct Mark {
  int minutes = 0;
  std::string note;  // after the time in the mark's title
};
using WeekMarks = std::array<std::vector<Mark>, 7>;

bool TakesStudyTimes(const CatalogueAlarm& alarm) {
  return alarm.kind && InfoOf(*alarm.kind).times == AlarmTimes::StudyDatabase;
}

// The database finds a questionnaire's alert whatever the case of its name.
std::vector<const StudyAlarmTime*> StudyTimesOf(const CatalogueQuestionnaire& q,
                                                const std::vector<StudyAlarmTime>& times) {
  std::vector<const StudyAlarmTime*> own;
  // Also guards the dereference of the alarm's kind in the loop, since a row without a kind leaves
  // here.
  if (!TakesStudyTimes(q.alarm)) return own;
  for (const StudyAlarmTime& t : times) {
    if (EqualsIgnoringAsciiCase(t.questionnaire, q.name) &&
        t.alertType == InfoOf(*q.alarm.kind).studyAlertType) {
      // Points into the caller's vector, which must stay alive and unchanged while the result is
      // used.
      own.push_back(&t);
    }
  }
  return own;
}

std::string Whom(const StudyAlarmTime& t) {
  return t.participant.empty() ? "everyone" : t.participant;
}

// The prompts at known times of day: fixed intervals and the study database's times.
WeekMarks TimedMarks(const CatalogueQuestionnaire& q,
                     const std::optional<std::vector<StudyAlarmTime>>& studyTimes) {
  WeekMarks marks;
  const Parameters p(q.alarm);
  if (q.alarm.kind == AlertKind::FixedInterval && p.Whole()) {
    const std::array<bool, 7> days = ActiveDays(q.alarm);
    const int start = Minutes(*p["start"]), end = Minutes(*p["end"]);
    const int step = Number(*p["interval"]);
    for (std::size_t d = 0; d < 7; ++d) {
      // The end itself may still get a prompt: from 08:00 to 10:00 every 45 minutes gives 480, 525
      // and 570, and 615 is past 600. A step of zero or less would never reach the end, so it
      // draws nothing, as does an unreadable start or end.
      for (int t = start; days[d] && start >= 0 && step > 0 && t <= end; t += step) {
        marks[d].push_back({t, ""});
      }
    }
  } else if (studyTimes) {
    for (const StudyAlarmTime* t : StudyTimesOf(q, *studyTimes)) {
      for (std::size_t d = 0; d < 7; ++d) {
        // The days come from the study's alert here, not from the alarm row of the protocol
        // document.
        if (t->days[d]) marks[d].push_back({t->minutes, " (" + Whom(*t) + ")"});
      }
    }
  }
  return marks;
}

// Matches the name exactly, case included, and returns the first hit, or null when there is none.
// The pointer is into the caller's vector.
const CatalogueQuestionnaire* Named(const std::vector<CatalogueQuestionnaire>& questionnaires,
                                    const std::string& name) {
  for (const CatalogueQuestionnaire& q : questionnaires) {
    if (q.name == name) return &q;
  }
  return nullptr;
}

// A contingent prompt follows the prompts of the questionnaire it waits for,
// `delay` minutes after each at the earliest (after its end when it waits for
// the end); nothing when that one sounds at no known time.
std::optional<WeekMarks> ContingentMarks(
    const CatalogueQuestionnaire& q, const std::vector<CatalogueQuestionnaire>& questionnaires,
    const std::optional<std::vector<StudyAlarmTime>>& studyTimes) {
  const Parameters p(q.alarm);
  // Needs a whole alarm row; WeekTimelineHtml checks that before it calls.
  const CatalogueQuestionnaire* source = Named(questionnaires, *p["contingenton"]);
  const int delay = Number(*p["delay"]);
  if (!source || delay < 0) return std::nullopt;
  // Asks only for the source's directly known times and never for its contingent ones, so two
  // questionnaires that wait for each other cannot send this into a loop.
  const WeekMarks sourceMarks = TimedMarks(*source, studyTimes);
  if (std::all_of(sourceMarks.begin(), sourceMarks.end(),
                  [](const std::vector<Mark>& day) { return day.empty(); })) {
    return std::nullopt;
  }
  // From here on the result is a week, even if an empty one, and not nullopt: the caller then
  // draws no any-time band.
  WeekMarks marks;
  const std::array<bool, 7> days = ActiveDays(q.alarm);
  for (std::size_t d = 0; d < 7; ++d) {
    for (const Mark& m : sourceMarks[d]) {
      // The day must be on for the waiting questionnaire too. A mark stays on its source's day:
      // 23:30 plus 60 minutes is 1470, past 1440, and gets no mark.
      if (days[d] && m.minutes + delay < kDayMinutes) {
        marks[d].push_back({m.minutes + delay, " at the earliest"});
      }
    }
  }
  return marks;
}

std::string Describe(const CatalogueQuestionnaire& q,
                     const std::optional<std::vector<StudyAlarmTime>>& studyTimes) {
  const CatalogueAlarm& a = q.alarm;
  const Parameters p(a);
  // Also the answer for a known kind whose row is too short: those cases break out of the switch
  // and reach the last return.
  const std::string unknown = "no alarm the handheld understands (alert type \"" + a.type + "\")";
  if (!a.kind) return unknown;
  switch (*a.kind) {
    case AlertKind::FixedInterval:
      if (!p.Whole()) break;
      return "every " + *p["interval"] + " minutes from " + *p["start"] + " to " + *p["end"];
    case AlertKind::RandomInterval:
      if (!p.Whole()) break;
      return "first prompt at random between " + *p["startlow"] + " and " + *p["starthigh"] +
             ", then every " + *p["mininterval"] + " to " + *p["maxinterval"] +
             " minutes until " + *p["end"];
    case AlertKind::Contingent:
      if (!p.Whole()) break;
      return *p["delay"] + " minutes after \"" + *p["contingenton"] + "\"" +
             (*p["contingentonend"] == "true" ? " ends" : " starts");
    case AlertKind::Scheduled:
    case AlertKind::PerDevice: {
      std::string text = "at the times the study database sets for each participant (tbl_Alert, "
                         "tbl_AlertTime)";
      // No study times at all means that no database was given, while an empty list for this
      // questionnaire means that the database sets none; the two are worded differently.
      if (!studyTimes) return text + "; preview with --study FOLDER to draw them";
      const std::vector<const StudyAlarmTime*> own = StudyTimesOf(q, *studyTimes);
      if (own.empty()) return text + ": none set";
      for (std::size_t i = 0; i < own.size(); ++i) {
        text += (i ? ", " : ": ") + Clock(own[i]->minutes) + " (" + Whom(*own[i]) + ")";
      }
      return text;
    }
    case AlertKind::Unprompted: return "no alarm: the participant starts it";
  }
  return unknown;
}

// The mark is 4 wide and starts 2 to the left, which centres it on its minute: 08:30 lies at 305,
// so the rectangle starts at 303. Only the title holds text from the document, and it is escaped.
std::string MarkSvg(const char* kind, const Mark& mark, double y, const std::string& colour,
                    const std::string& name) {
  return "<rect class=\"" + std::string(kind) + "\" x=\"" + Num(X(mark.minutes) - 2) + "\" y=\"" +
         Num(y) + "\" width=\"4\" height=\"14\" fill=\"" + colour + "\"><title>" +
         HtmlEscaped(name + " " + Clock(mark.minutes) + mark.note) + "</title></rect>";
}

// Nine vertical lines, one every three hours from 00:00 to 24:00, and a weekday label for each
// row. The caller puts them first in the SVG so that marks are painted over them.
std::string Axes(int height) {
  std::string svg;
  for (int hour = 0; hour <= 24; hour += 3) {
    svg += "<line x1=\"" + Num(X(hour * 60)) + "\" y1=\"" + Num(kTop - 4) + "\" x2=\"" +
           Num(X(hour * 60)) + "\" y2=\"" + Num(height - 10) + "\" stroke=\"#ccc\"/><text x=\"" +
           Num(X(hour * 60)) + "\" y=\"14\" font-size=\"11\" text-anchor=\"middle\">" +
           Clock(hour * 60) + "</text>";
  }
  for (std::size_t d = 0; d < 7; ++d) {
    svg += "<text x=\"8\" y=\"" + Num(kTop + static_cast<int>(d) * kRowHeight + 17) +
           "\" font-size=\"12\">" + kWeekdayNames[d] + "</text>";
  }
  return svg;
}

}  // namespace

std::string WeekTimelineHtml(const std::vector<CatalogueQuestionnaire>& questionnaires,
                             const std::optional<std::vector<StudyAlarmTime>>& studyTimes) {
  // Comes to 50 + 720 + 24 = 794 wide and, below, 24 + 196 + 10 = 230 high.
  const int width = kLeft + 24 * kHourWidth + kRight;
  const int height = kTop + 7 * kRowHeight + 10;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"week\" width=\"" +
                    Num(width) + "\" height=\"" + Num(height) + "\" role=\"img\">" + Axes(height);
  std::string legend = "<ul id=\"alarms\">";
  for (std::size_t i = 0; i < questionnaires.size(); ++i) {
    const CatalogueQuestionnaire& q = questionnaires[i];
    const std::string colour = kColours[i % kColours.size()];
    const Parameters p(q.alarm);
    const bool contingent = q.alarm.kind == AlertKind::Contingent && p.Whole();
    const char* kind = q.alarm.kind == AlertKind::FixedInterval ? "prompt"
                       : contingent                              ? "contingent"
                                                                 : "timed";
    const std::optional<WeekMarks> following =
        contingent ? ContingentMarks(q, questionnaires, studyTimes) : std::nullopt;
    // Three cases: marks derived from the source, an empty week for a contingent alarm whose
    // source has no known times, and the questionnaire's own times for the rest.
    const WeekMarks marks = following ? *following : contingent ? WeekMarks{}
                                                                : TimedMarks(q, studyTimes);
    const std::array<bool, 7> days = ActiveDays(q.alarm);
    for (std::size_t d = 0; d < 7; ++d) {
      // Four lanes, 5 pixels apart, keep questionnaires with the same times distinguishable. The
      // fifth shares the lane of the first but has another colour; lane and colour repeat together
      // only after twelve.
      const double y = kTop + static_cast<int>(d) * kRowHeight + 4 + static_cast<int>(i % 4) * 5;
      // Drawn before the day check below, because study times bring their own days and the other
      // marks were already filtered by the alarm row's days.
      for (const Mark& mark : marks[d]) svg += MarkSvg(kind, mark, y, colour, q.name);
      if (!days[d]) continue;
      if (q.alarm.kind == AlertKind::RandomInterval && p.Whole()) {
        const int low = Minutes(*p["startlow"]), end = Minutes(*p["end"]);
        // Leaves out a window with an unreadable bound or no length. From 08:00 to 20:00 the band
        // starts at 290 and is 360 wide.
        if (low >= 0 && end > low) {
          svg += "<rect class=\"window\" x=\"" + Num(X(low)) + "\" y=\"" + Num(y) +
                 "\" width=\"" + Num(X(end) - X(low)) + "\" height=\"14\" fill=\"" + colour +
                 "\" fill-opacity=\"0.35\"><title>" + HtmlEscaped(q.name) + "</title></rect>";
        }
      } else if (contingent && !following) {
        // Waiting for a questionnaire the participant starts: any time of the day.
        svg += "<rect class=\"contingent-any\" x=\"" + Num(X(0)) + "\" y=\"" + Num(y) +
               "\" width=\"" + Num(X(kDayMinutes) - X(0)) + "\" height=\"14\" fill=\"none\" "
               "stroke=\"" + colour + "\" stroke-dasharray=\"4 3\"><title>" +
               HtmlEscaped(q.name + ": " + Describe(q, studyTimes) + ", at any time") +
               "</title></rect>";
      }
    }
    // Written for every questionnaire, including those with nothing drawn; the square's colour
    // ties the entry to its marks.
    legend += "<li><span style=\"color:" + colour + "\">&#9632;</span> <b>" +
              HtmlEscaped(q.name) + "</b>: " + HtmlEscaped(Describe(q, studyTimes)) + "</li>";
  }
  return svg + "</svg>\n" + legend + "</ul>\n";
}

}  // namespace ardeno::tools
