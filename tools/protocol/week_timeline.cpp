// Drawing the alarm week.
#include "tools/protocol/week_timeline.h"

#include <array>
#include <optional>
#include <string_view>

#include "tools/report/html_text.h"
#include "vocabulary/alert_kinds.h"
#include "vocabulary/time_of_day.h"
#include "vocabulary/weekdays.h"

namespace ardeno::tools {

namespace {

constexpr std::array<const char*, 6> kColours = {"#1f77b4", "#d62728", "#2ca02c",
                                                 "#9467bd", "#ff7f0e", "#8c564b"};
constexpr int kLeft = 50, kHourWidth = 30, kRowHeight = 28, kTop = 24;

// Minutes after midnight of a time of day, or -1.
int Minutes(const std::string& clock) {
  const std::optional<int> second = SecondOfDay(clock);
  return second ? *second / 60 : -1;
}

int Number(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

double X(int minutes) { return kLeft + minutes * kHourWidth / 60.0; }

std::string Num(double value) { return std::to_string(static_cast<int>(value)); }

// The day flags of the alarm row ("1" a day the alarm is on); every day when none.
std::array<bool, 7> ActiveDays(const CatalogueAlarm& alarm) {
  std::array<bool, 7> days{};
  for (std::size_t d = 0; d < 7; ++d) {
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
  bool Whole() const {
    return alarm_.kind &&
           alarm_.fields.size() >= kAlarmRowDayFlags + InfoOf(*alarm_.kind).parameters.size();
  }

 private:
  const CatalogueAlarm& alarm_;
};

std::string Describe(const CatalogueQuestionnaire& q) {
  const CatalogueAlarm& a = q.alarm;
  const Parameters p(a);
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
    case AlertKind::PerDevice:
      return "at the times the study database sets for each participant (tbl_Alert, "
             "tbl_AlertTime)";
    case AlertKind::Unprompted: return "no alarm: the participant starts it";
  }
  return unknown;
}

}  // namespace

std::string WeekTimelineHtml(const std::vector<CatalogueQuestionnaire>& questionnaires) {
  const int width = kLeft + 24 * kHourWidth + 10;
  const int height = kTop + 7 * kRowHeight + 10;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"week\" width=\"" +
                    Num(width) + "\" height=\"" + Num(height) + "\" role=\"img\">";
  for (int hour = 0; hour <= 24; hour += 3) {
    svg += "<line x1=\"" + Num(X(hour * 60)) + "\" y1=\"" + Num(kTop - 4) + "\" x2=\"" +
           Num(X(hour * 60)) + "\" y2=\"" + Num(height - 10) + "\" stroke=\"#ccc\"/><text x=\"" +
           Num(X(hour * 60) - 8) + "\" y=\"14\" font-size=\"11\">" + std::to_string(hour) +
           ":00</text>";
  }
  for (std::size_t d = 0; d < 7; ++d) {
    svg += "<text x=\"8\" y=\"" + Num(kTop + static_cast<int>(d) * kRowHeight + 17) + "\" font-size=\"12\">" +
           kWeekdayNames[d] + "</text>";
  }
  std::string legend = "<ul id=\"alarms\">";
  for (std::size_t i = 0; i < questionnaires.size(); ++i) {
    const CatalogueQuestionnaire& q = questionnaires[i];
    const std::string colour = kColours[i % kColours.size()];
    const std::string title = "<title>" + HtmlEscaped(q.name) + "</title>";
    const Parameters p(q.alarm);
    const std::array<bool, 7> days = ActiveDays(q.alarm);
    for (std::size_t d = 0; d < 7; ++d) {
      if (!days[d]) continue;
      const double y = kTop + static_cast<int>(d) * kRowHeight + 4 + static_cast<int>(i % 4) * 5;
      if (q.alarm.kind == AlertKind::FixedInterval && p.Whole()) {
        const int start = Minutes(*p["start"]), end = Minutes(*p["end"]);
        const int step = Number(*p["interval"]);
        for (int t = start; start >= 0 && step > 0 && t <= end; t += step) {
          svg += "<rect class=\"prompt\" x=\"" + Num(X(t) - 2) + "\" y=\"" + Num(y) +
                 "\" width=\"4\" height=\"14\" fill=\"" + colour + "\">" + title + "</rect>";
        }
      } else if (q.alarm.kind == AlertKind::RandomInterval && p.Whole()) {
        const int low = Minutes(*p["startlow"]), end = Minutes(*p["end"]);
        if (low >= 0 && end > low) {
          svg += "<rect class=\"window\" x=\"" + Num(X(low)) + "\" y=\"" + Num(y) +
                 "\" width=\"" + Num(X(end) - X(low)) + "\" height=\"14\" fill=\"" + colour +
                 "\" fill-opacity=\"0.35\">" + title + "</rect>";
        }
      }
    }
    legend += "<li><span style=\"color:" + colour + "\">&#9632;</span> <b>" +
              HtmlEscaped(q.name) + "</b>: " + HtmlEscaped(Describe(q)) + "</li>";
  }
  return svg + "</svg>\n" + legend + "</ul>\n";
}

}  // namespace ardeno::tools
