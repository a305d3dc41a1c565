// Drawing the alarm week.
#include "tools/protocol/week_timeline.h"

#include <array>

#include "tools/report/html_text.h"

namespace ardeno::tools {

namespace {

// Draws alarms as an SVG week and explains them in a list below it. WeekTimelineHtml lays out the
// hour lines and day rows, then goes through the questionnaires once, adding marks to the picture
// and a line to the legend in step, so both share a colour. Minutes and Number turn the alarm's
// text fields into numbers, with -1 for unusable text, and X places a minute on the page. Only
// fixedinterval and randominterval alarms are drawn; the others appear in the legend alone, worded
// by Describe.
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 6> kColours = {"#1f77b4", "#d62728", "#2ca02c",
                                                 "#9467bd", "#ff7f0e", "#8c564b"};
// Pixels: the margin for day names, the width of an hour, the height of a day row and the space
// above the first row.
constexpr int kLeft = 50, kHourWidth = 30, kRowHeight = 28, kTop = 24;

// Minutes after midnight of "HH:MM", or -1.
int Minutes(const std::string& clock) {
  const auto colon = clock.find(':');
  if (colon == std::string::npos) return -1;
  try {
    const int hours = std::stoi(clock.substr(0, colon));
    const int minutes = std::stoi(clock.substr(colon + 1));
    // "08:30" gives 8 * 60 + 30 = 510. "24:00" is out of range and gives -1. stoi stops at the
    // first character that is not a digit, so "08:30:15" also gives 510.
    return hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 ? hours * 60 + minutes : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

int Number(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// 08:30 is minute 510 and lands at 50 + 510 * 30 / 60 = 305. Dividing by 60.0 keeps the fraction
// until Num cuts it off.
double X(int minutes) { return kLeft + minutes * kHourWidth / 60.0; }

std::string Num(double value) { return std::to_string(static_cast<int>(value)); }

// The day flags of the alarm row ("1" a day the alarm is on); every day when none.
std::array<bool, 7> ActiveDays(const CatalogueAlarm& alarm) {
  std::array<bool, 7> days{};
  for (std::size_t d = 0; d < 7; ++d) {
    // A row with fewer than seven fields, or an empty flag, counts as on; other text, such as "0",
    // turns the day off.
    days[d] = alarm.fields.size() < 7 || alarm.fields[d].empty() || alarm.fields[d] == "1";
  }
  return days;
}

// Gives plain text that the caller escapes. The size checks guard the field indexes; an interval
// or contingent alarm with too few fields falls through to the last sentence, which names its
// type.
std::string Describe(const CatalogueQuestionnaire& q) {
  const CatalogueAlarm& a = q.alarm;
  const auto& f = a.fields;
  if (a.type == "fixedinterval" && f.size() >= 10) {
    return "every " + f[9] + " minutes from " + f[7] + " to " + f[8];
  }
  if (a.type == "randominterval" && f.size() >= 12) {
    return "first prompt at random between " + f[7] + " and " + f[8] + ", then every " + f[10] +
           " to " + f[11] + " minutes until " + f[9];
  }
  if (a.type == "contingent" && f.size() >= 10) {
    return f[9] + " minutes after \"" + f[7] + "\"" + (f[8] == "true" ? " ends" : " starts");
  }
  if (a.type == "scheduled" || a.type == "perdevice") {
    return "at the times the study database sets for each participant (tbl_Alert, "
           "tbl_AlertTime)";
  }
  if (a.type == "unprompted") return "no alarm: the participant starts it";
  return "no alarm the handheld understands (alert type \"" + a.type + "\")";
}

}  // namespace

std::string WeekTimelineHtml(const std::vector<CatalogueQuestionnaire>& questionnaires) {
  const int width = kLeft + 24 * kHourWidth + 10;
  const int height = kTop + 7 * kRowHeight + 10;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"week\" width=\"" +
                    Num(width) + "\" height=\"" + Num(height) + "\" role=\"img\">";
  // Runs to 24 inclusive, so the right edge gets a line too: nine lines, the last at 50 + 24 * 30
  // = 770 within a width of 780.
  for (int hour = 0; hour <= 24; hour += 3) {
    svg += "<line x1=\"" + Num(X(hour * 60)) + "\" y1=\"" + Num(kTop - 4) + "\" x2=\"" +
           Num(X(hour * 60)) + "\" y2=\"" + Num(height - 10) + "\" stroke=\"#ccc\"/><text x=\"" +
           Num(X(hour * 60) - 8) + "\" y=\"14\" font-size=\"11\">" + std::to_string(hour) +
           ":00</text>";
  }
  for (std::size_t d = 0; d < 7; ++d) {
    svg += "<text x=\"8\" y=\"" + Num(kTop + static_cast<int>(d) * kRowHeight + 17) + "\" font-size=\"12\">" +
           kDays[d] + "</text>";
  }
  std::string legend = "<ul id=\"alarms\">";
  for (std::size_t i = 0; i < questionnaires.size(); ++i) {
    const CatalogueQuestionnaire& q = questionnaires[i];
    // Colours repeat after six questionnaires.
    const std::string colour = kColours[i % kColours.size()];
    const std::string title = "<title>" + HtmlEscaped(q.name) + "</title>";
    const auto& f = q.alarm.fields;
    const std::array<bool, 7> days = ActiveDays(q.alarm);
    for (std::size_t d = 0; d < 7; ++d) {
      if (!days[d]) continue;
      // Four lanes, 5 pixels apart, keep questionnaires of the same day from hiding each other;
      // the fifth shares the first one's lane but has another colour.
      const double y = kTop + static_cast<int>(d) * kRowHeight + 4 + static_cast<int>(i % 4) * 5;
      if (q.alarm.type == "fixedinterval" && f.size() >= 10) {
        const int start = Minutes(f[7]), end = Minutes(f[8]), step = Number(f[9]);
        // The end time counts: 08:00 to 10:00 every 60 minutes marks 480, 540 and 600. The step
        // must be above 0 or the loop would not advance, and an end before the start draws
        // nothing.
        for (int t = start; start >= 0 && step > 0 && t <= end; t += step) {
          svg += "<rect class=\"prompt\" x=\"" + Num(X(t) - 2) + "\" y=\"" + Num(y) +
                 "\" width=\"4\" height=\"14\" fill=\"" + colour + "\">" + title + "</rect>";
        }
      } else if (q.alarm.type == "randominterval" && f.size() >= 12) {
        const int low = Minutes(f[7]), end = Minutes(f[9]);
        // The band runs from the earliest first prompt (f[7]) to the end of prompting (f[9]), not
        // just over the window of the first prompt, which closes at f[8].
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
