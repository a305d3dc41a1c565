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
    "th{background:#eee}.late{background:#fde2e2}.failed{background:#f8b4b4;font-weight:bold}"
    ".nodata{color:#555;font-style:italic}"
    ".column{fill:#3b6ea5}.whole{fill:#c9d7e8}.part{fill:#2d5f8b}"
    ".axis{font-size:11px;fill:#555}svg text{font-size:12px}svg text.value{font-size:9px}"
    "section.participant{display:inline-block;margin:0 2em 1em 0;vertical-align:top}";

bool LastHotSyncFailed(const ParticipantReport& p) {
  return p.lastHotSync && p.lastHotSync->Failed();
}

bool NeedsReminder(const ParticipantReport& p, int remindAfterDays) {
  return p.active && (!p.daysSinceSync || *p.daysSinceSync > remindAfterDays ||
                      LastHotSyncFailed(p));
}

std::string DaysText(const ParticipantReport& p) {
  return p.daysSinceSync ? std::to_string(*p.daysSinceSync) : "never synced";
}

std::string OutcomeText(const HotSyncRecord& record) {
  if (!record.end) return "never finished (killed, or still running)";
  return record.outcome + (record.detail.empty() ? "" : ": " + record.detail);
}

// The last HotSync as the history tells it; a database without a history
// has only the status the conduit left on the participant's row.
std::string LastOutcome(const ParticipantReport& p) {
  if (p.lastHotSync) return OutcomeText(*p.lastHotSync);
  return p.lastSyncStatus;
}

void StatusTable(std::ostringstream& html, const StudyReport& report, int remindAfterDays) {
  html << "<h2>Last HotSync</h2><table id=\"status\"><tr><th>Participant</th><th>Active</th>"
          "<th>Last HotSync (UTC)</th><th>Outcome</th><th>Left on the handheld</th>"
          "<th>Days since</th><th>Sessions</th><th>Prompts answered</th></tr>";
  for (const ParticipantReport& p : report.participants) {
    const char* rowClass = LastHotSyncFailed(p)                     ? " class=\"failed\""
                           : NeedsReminder(p, remindAfterDays) ? " class=\"late\""
                                                                    : "";
    const std::string when =
        p.lastHotSync ? p.lastHotSync->start : p.lastSyncTime.value_or("never");
    html << "<tr" << rowClass << "><td>" << HtmlEscaped(p.code) << "</td><td>"
         << (p.active ? "yes" : "no") << "</td><td>" << HtmlEscaped(when) << "</td><td>"
         << HtmlEscaped(LastOutcome(p)) << "</td><td>"
         << (p.lastHotSync && p.lastHotSync->end ? std::to_string(p.lastHotSync->left) + " records"
                                                 : "not known")
         << "</td><td>" << DaysText(p) << "</td><td>" << p.sessions << "</td><td>"
         << p.promptsAnswered << " of " << p.promptsSounded << "</td></tr>";
  }
  html << "</table>";
}

void ReminderTable(std::ostringstream& html, const StudyReport& report, int remindAfterDays) {
  html << "<h2>Who needs a reminder</h2><p>Active participants without a HotSync for more than "
       << remindAfterDays << " days, or whose last HotSync failed.</p>";
  bool any = false;
  std::ostringstream rows;
  for (const ParticipantReport& p : report.participants) {
    if (!NeedsReminder(p, remindAfterDays)) continue;
    any = true;
    rows << "<tr><td>" << HtmlEscaped(p.code) << "</td><td>" << DaysText(p) << "</td><td>"
         << (LastHotSyncFailed(p) ? "last HotSync failed" : "no recent HotSync") << "</td></tr>";
  }
  if (!any) {
    html << "<p id=\"reminders\">Nobody: every active participant synced recently.</p>";
    return;
  }
  html << "<table id=\"reminders\"><tr><th>Participant</th><th>Days since last HotSync</th>"
          "<th>Why</th></tr>"
       << rows.str() << "</table>";
}

// A count of a HotSync that ended; one that never did counted nothing.
std::string Count(const HotSyncRecord& record, std::int64_t count) {
  return record.end ? std::to_string(count) : "";
}

void HistoryTable(std::ostringstream& html, const StudyReport& report) {
  html << "<h2>HotSyncs in the period</h2>";
  if (!report.hasHistory) {
    html << "<p id=\"history\" class=\"nodata\">This study database has no HotSync history "
            "yet: the next HotSync adds it.</p>";
    return;
  }
  std::ostringstream rows;
  for (const ParticipantReport& p : report.participants) {
    for (const HotSyncRecord& h : p.hotSyncs) {
      rows << "<tr" << (h.Failed() ? " class=\"failed\"" : "") << "><td>" << HtmlEscaped(p.code)
           << "</td><td>" << HtmlEscaped(h.start) << "</td><td>"
           << HtmlEscaped(h.end.value_or("")) << "</td><td>" << HtmlEscaped(OutcomeText(h))
           << "</td><td>" << Count(h, h.stored) << "</td><td>" << Count(h, h.alreadyStored)
           << "</td><td>" << Count(h, h.left) << "</td><td>"
           << (h.end ? (h.protocolLoaded ? "yes" : "no") : "") << "</td><td>"
           << HtmlEscaped(h.hostName) << "</td></tr>";
    }
  }
  if (rows.str().empty()) {
    html << "<p id=\"history\" class=\"nodata\">No HotSync in this period.</p>";
    return;
  }
  html << "<table id=\"history\"><tr><th>Participant</th><th>Started (UTC)</th>"
          "<th>Ended (UTC)</th><th>Outcome</th><th>Records stored</th><th>Already stored</th>"
          "<th>Left on the handheld</th><th>New protocol</th><th>Desktop</th></tr>"
       << rows.str() << "</table>";
}

std::string SuspectText(std::int64_t sessions) {
  return "handheld clock suspect: " + std::to_string(sessions) +
         (sessions == 1 ? " session" : " sessions");
}

std::string VersionsText(const ParticipantReport& p) {
  if (p.protocolVersions.empty()) return "not recorded";
  if (p.protocolVersions.size() == 1) return p.protocolVersions.front().version + " throughout";
  std::string text;
  for (const ProtocolVersionSpan& span : p.protocolVersions) {
    text += (text.empty() ? "" : "; ") + span.version + " from " + span.from;
  }
  return text;
}

// Sessions are counted, never corrected: the team decides what a wrong clock means.
void ClockTable(std::ostringstream& html, const StudyReport& report) {
  html << "<h2>Handheld clocks and protocol versions</h2>";
  if (!report.hasHistory) {
    html << "<p id=\"clocks\" class=\"nodata\">Not known before the first HotSync.</p>";
    return;
  }
  html << "<p>Sessions whose time lies after the HotSync that uploaded them, or long before "
          "their protocol reached the handheld, are counted here; their times are kept as "
          "the handheld gave them.";
  if (report.protocolChanged) {
    html << " The protocol changed during the study: each version is named with the start "
            "of the first HotSync (UTC) that uploaded sessions under it.";
  }
  html << "</p><table id=\"clocks\"><tr><th>Participant</th><th>Handheld clock</th>"
          "<th>Protocol versions of the uploaded sessions</th></tr>";
  for (const ParticipantReport& p : report.participants) {
    html << "<tr" << (p.clockSuspectSessions > 0 ? " class=\"late\"" : "") << "><td>"
         << HtmlEscaped(p.code) << "</td><td>" << SuspectText(p.clockSuspectSessions)
         << "</td><td>" << HtmlEscaped(VersionsText(p)) << "</td></tr>";
  }
  html << "</table>";
}

}  // namespace

std::string ReportPageHtml(const StudyReport& report, const ReportOptions& options) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>"
       << HtmlEscaped(options.title) << "</title><style>" << kStyle << "</style></head><body>"
       << "<h1>" << HtmlEscaped(options.title) << "</h1><p id=\"study\">Protocol: ";
  for (std::size_t i = 0; i < report.protocols.size(); ++i) {
    html << (i ? "; " : "") << HtmlEscaped(report.protocols[i]);
  }
  if (report.protocols.empty()) html << "none in tbl_Protocol";
  html << ".</p><p id=\"period\">Period " << report.days.front() << " to " << report.days.back()
       << " (" << report.days.size() << " days, UTC).</p><p id=\"clock\">HotSync times are "
          "UTC (ending in Z). Sessions and prompts are counted by the day the participant's "
          "handheld showed, their local time.</p>";
  ReminderTable(html, report, options.remindAfterDays);
  StatusTable(html, report, options.remindAfterDays);
  HistoryTable(html, report);
  ClockTable(html, report);

  html << "<h2>Compliance: prompts sounded and answered in the period (local days)</h2>";
  std::vector<PairedBar> bars;
  for (const ParticipantReport& p : report.participants) {
    bars.push_back({p.code, p.promptsSounded, p.promptsAnswered});
  }
  html << PairedBarChartSvg("Prompts sounded and answered per participant", bars,
                            "prompts sounded", "prompts answered");

  html << "<h2>Sessions per day (the participant's local days)</h2>";
  for (const ParticipantReport& p : report.participants) {
    html << "<section class=\"participant\"><h3>" << HtmlEscaped(p.code) << "</h3>";
    if (p.HasData()) {
      html << ColumnChartSvg("Sessions per day of " + p.code, p.sessionsPerDay, report.days);
    } else {
      html << "<p class=\"nodata\">No diary sessions or prompts in this period.</p>";
    }
    html << "</section>";
  }
  html << "</body></html>\n";
  return html.str();
}

}  // namespace ardeno::tools
