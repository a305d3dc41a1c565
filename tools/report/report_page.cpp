// Rendering the report page.
#include "tools/report/report_page.h"

#include <sstream>

#include "tools/report/html_text.h"
#include "tools/report/svg_charts.h"

namespace ardeno::tools {

namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin-bottom:2em}"
    "th,td{border:1px solid #bbb;padding:4px 8px;text-align:left}"
    "th{background:#eee}.late{background:#fde2e2}"
    ".column{fill:#3b6ea5}.whole{fill:#c9d7e8}.part{fill:#2d5f8b}"
    ".axis{font-size:11px;fill:#555}svg text{font-size:12px}"
    "section.participant{display:inline-block;margin:0 2em 1em 0;vertical-align:top}";

bool NeedsReminder(const ParticipantReport& p, int remindAfterDays) {
  return p.active && (!p.daysSinceSync || *p.daysSinceSync > remindAfterDays);
}

std::string DaysText(const ParticipantReport& p) {
  return p.daysSinceSync ? std::to_string(*p.daysSinceSync) : "never synced";
}

void StatusTable(std::ostringstream& html, const StudyReport& report, int remindAfterDays) {
  html << "<h2>Last HotSync</h2><table id=\"status\"><tr><th>Participant</th><th>Active</th>"
          "<th>Last HotSync (UTC)</th><th>Status</th><th>Days since</th><th>Sessions</th>"
          "<th>Prompts answered</th></tr>";
  for (const ParticipantReport& p : report.participants) {
    html << "<tr" << (NeedsReminder(p, remindAfterDays) ? " class=\"late\"" : "") << "><td>"
         << HtmlEscaped(p.code) << "</td><td>" << (p.active ? "yes" : "no") << "</td><td>"
         << HtmlEscaped(p.lastSyncTime.value_or("never")) << "</td><td>"
         << HtmlEscaped(p.lastSyncStatus) << "</td><td>" << DaysText(p) << "</td><td>"
         << p.sessions << "</td><td>" << p.promptsAnswered << " of " << p.promptsSounded
         << "</td></tr>";
  }
  html << "</table>";
}

void ReminderTable(std::ostringstream& html, const StudyReport& report, int remindAfterDays) {
  html << "<h2>Who needs a reminder</h2><p>Active participants without a HotSync for more than "
       << remindAfterDays << " days.</p>";
  bool any = false;
  std::ostringstream rows;
  for (const ParticipantReport& p : report.participants) {
    if (!NeedsReminder(p, remindAfterDays)) continue;
    any = true;
    rows << "<tr><td>" << HtmlEscaped(p.code) << "</td><td>" << DaysText(p) << "</td></tr>";
  }
  if (!any) {
    html << "<p id=\"reminders\">Nobody: every active participant synced recently.</p>";
    return;
  }
  html << "<table id=\"reminders\"><tr><th>Participant</th><th>Days since last HotSync</th></tr>"
       << rows.str() << "</table>";
}

}  // namespace

std::string ReportPageHtml(const StudyReport& report, const ReportOptions& options) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>"
       << HtmlEscaped(options.title) << "</title><style>" << kStyle << "</style></head><body>"
       << "<h1>" << HtmlEscaped(options.title) << "</h1><p>Period " << report.days.front()
       << " to " << report.days.back() << " (" << report.days.size() << " days).</p>";
  ReminderTable(html, report, options.remindAfterDays);
  StatusTable(html, report, options.remindAfterDays);

  html << "<h2>Compliance: prompts sounded and answered</h2>";
  std::vector<PairedBar> bars;
  for (const ParticipantReport& p : report.participants) {
    bars.push_back({p.code, p.promptsSounded, p.promptsAnswered});
  }
  html << PairedBarChartSvg("Prompts sounded and answered per participant", bars,
                            "prompts sounded", "prompts answered");

  html << "<h2>Sessions per day</h2>";
  for (const ParticipantReport& p : report.participants) {
    html << "<section class=\"participant\"><h3>" << HtmlEscaped(p.code) << "</h3>"
         << ColumnChartSvg("Sessions per day of " + p.code, p.sessionsPerDay, report.days)
         << "</section>";
  }
  html << "</body></html>\n";
  return html.str();
}

}  // namespace ardeno::tools
