// Rendering the report page.
#include "tools/report/report_page.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "studydb/participant_lookups.h"
#include "studydb/sync_history.h"

#include "tools/report/html_text.h"
#include "tools/report/svg_charts.h"

namespace ardeno::tools {

namespace {

// Turns a finished StudyReport into one HTML string; it queries nothing and only chooses words,
// classes and order. ReportPageHtml lets the section functions append to one shared string stream,
// so the order of calls there is the order on the page. One reminder test and one failure test
// drive both the status table's row colours and the reminder list, so the two agree. Participant
// codes and outcomes pass through HtmlEscaped before they enter a table cell. The class names in
// this style text have to match those the section functions write.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin-bottom:2em}"
    "th,td{border:1px solid #bbb;padding:4px 8px;text-align:left}"
    "th{background:#eee}.late{background:#fde2e2}.failed{background:#f8b4b4;font-weight:bold}"
    ".nodata{color:#555;font-style:italic}"
    ".column{fill:#3b6ea5;fill-opacity:0;stroke:#1d3d5c;stroke-width:0.6}"
    ".whole{fill:#c9d7e8}.part{fill:#2d5f8b}.tick{stroke:#ddd}"
    ".axis{font-size:11px;fill:#555}svg text{font-size:12px}svg text.value{font-size:9px}"
    "svg{max-width:100%;height:auto}.key{display:inline-block;width:12px;height:12px;"
    "margin:0 4px 0 12px;vertical-align:middle}"
    "section.participant{display:inline-block;margin:0 2em 1em 0;vertical-align:top}";

// Without a history record this is false, even where OutcomeOfStatus reads a failure from the
// participant's row.
bool LastHotSyncFailed(const ParticipantReport& p) {
  return p.lastHotSync && p.lastHotSync->Failed();
}

// Inactive participants are left out even after a failure. The limit itself is still in time: with
// 3, somebody at 3 days is not reminded and somebody at 4 is. An unknown day count asks for a
// reminder and has to be tested before it is dereferenced. A failed HotSync asks for one however
// recent it was.
bool NeedsReminder(const ParticipantReport& p, int remindAfterDays) {
  return p.active && (!p.daysSinceSync || *p.daysSinceSync > remindAfterDays ||
                      LastHotSyncFailed(p));
}

constexpr const char* kNoneByTheEnd = "none by the period's end";

std::string DaysText(const ParticipantReport& p) {
  if (p.daysSinceSync) return std::to_string(*p.daysSinceSync);
  return p.SyncedOnlyAfter() ? kNoneByTheEnd : "never synced";
}

// The end decides before the outcome is read: a record without one is reported as unfinished
// whatever its outcome field holds. The colon is added only with a detail, so no text ends in a
// bare colon.
std::string OutcomeText(const HotSyncRecord& record) {
  if (!record.end) return "never finished (killed, or still running)";
  return record.outcome + (record.detail.empty() ? "" : ": " + record.detail);
}

// The outcome a status the conduit leaves on the participant's row stands for,
// in the history's words.
std::string OutcomeOfStatus(const std::string& status) {
  if (status == studydb::kStatusUploadedData || status == studydb::kStatusNewProtocol ||
      status == studydb::kStatusNewProtocolAfterDeleting) {
    return studydb::kOutcomeSucceeded;
  }
  // Written as the upload starts, and left when it did not store everything.
  if (status == studydb::kStatusPerformedSync) return studydb::kOutcomeIncomplete;
  // Any other text is taken as the reason for a failure and shown after the failed outcome. An
  // empty status gives an empty cell instead, since nothing is known about it.
  return status.empty() ? "" : studydb::kOutcomeFailed + std::string(": ") + status;
}

// The last HotSync by the period's end as the history tells it; a database
// without a history has only the participant's row, and a HotSync after the
// period tells nothing of it.
struct LastHotSyncCells {
  // The third text is either a number with its unit or fixed words, so StatusTable writes it
  // unescaped while it escapes the other two.
  std::string when, outcome, left;
};

// The order of the tests matters. A history record wins. Next comes a participant whose HotSyncs
// all lie after the period, before the participant's row is read, because that row would describe
// the later HotSync. SyncedOnlyAfter has to imply that laterHotSync is set, since it is
// dereferenced here. Only a participant with none of these traces reads "never".
LastHotSyncCells LastHotSync(const ParticipantReport& p) {
  if (p.lastHotSync) {
    const HotSyncRecord& h = *p.lastHotSync;
    return {h.start, OutcomeText(h),
            h.end ? std::to_string(h.left) + " records" : "not known"};
  }
  if (p.SyncedOnlyAfter()) {
    return {"after the period: " + *p.laterHotSync, kNoneByTheEnd, "not known"};
  }
  if (p.lastSyncTime) return {*p.lastSyncTime, OutcomeOfStatus(p.lastSyncStatus), "not known"};
  return {"never", "", "not known"};
}

void StatusTable(std::ostringstream& html, const StudyReport& report, int remindAfterDays) {
  html << "<h2>Last HotSync</h2><table id=\"status\"><tr><th>Participant</th><th>Active</th>"
          "<th>Last HotSync (UTC)</th><th>Outcome</th><th>Left on the handheld</th>"
          "<th>Days since</th><th>Sessions</th><th>Prompts answered</th></tr>";
  for (const ParticipantReport& p : report.participants) {
    // Failure is tested first because NeedsReminder is also true for an active participant whose
    // HotSync failed; the other way round that row would only look late. An inactive participant
    // can be marked failed but not late.
    const char* rowClass = LastHotSyncFailed(p)                     ? " class=\"failed\""
                           : NeedsReminder(p, remindAfterDays) ? " class=\"late\""
                                                                    : "";
    const LastHotSyncCells last = LastHotSync(p);
    html << "<tr" << rowClass << "><td>" << HtmlEscaped(p.code) << "</td><td>"
         << (p.active ? "yes" : "no") << "</td><td>" << HtmlEscaped(last.when) << "</td><td>"
         << HtmlEscaped(last.outcome) << "</td><td>" << last.left << "</td><td>"
         << DaysText(p) << "</td><td>" << p.sessions << "</td><td>"
         << p.promptsAnswered << " of " << p.promptsSounded << "</td></tr>";
  }
  html << "</table>";
}

void ReminderTable(std::ostringstream& html, const StudyReport& report, int remindAfterDays) {
  html << "<h2>Who needs a reminder</h2><p>Active participants without a HotSync for more than "
       << remindAfterDays << " days, or whose last HotSync failed.</p>";
  bool any = false;
  // The rows are collected apart so that the table's head is written only when somebody is listed.
  // The sentence and the table both carry the id "reminders", so the page has that element either
  // way.
  std::ostringstream rows;
  for (const ParticipantReport& p : report.participants) {
    if (!NeedsReminder(p, remindAfterDays)) continue;
    any = true;
    // One reason is given per participant, and a failure comes before a gap: somebody 10 days out
    // whose last HotSync failed reads as failed. The last text also covers a participant who never
    // synced.
    rows << "<tr><td>" << HtmlEscaped(p.code) << "</td><td>" << DaysText(p) << "</td><td>"
         << (LastHotSyncFailed(p)   ? "last HotSync failed"
             : p.SyncedOnlyAfter() ? "no HotSync by the period's end, only after it"
                                   : "no recent HotSync")
         << "</td></tr>";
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
  // Zero and unknown stay apart: a HotSync that ended without storing a record shows 0, while an
  // unfinished one shows an empty cell.
  return record.end ? std::to_string(count) : "";
}

void HistoryTable(std::ostringstream& html, const StudyReport& report) {
  html << "<h2>HotSyncs in the period</h2>";
  // A database without a history and a period without HotSyncs are different findings with
  // different sentences, so this is tested before any row is built.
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

// Zero is written out too, as "0 sessions": ClockTable calls this for every participant and
// colours the row only above zero.
std::string SuspectText(std::int64_t sessions) {
  return "handheld clock suspect: " + std::to_string(sessions) +
         (sessions == 1 ? " session" : " sessions");
}

// A single version needs no start, so only two or more are listed with theirs. Spans are joined in
// the order the report holds them, without sorting: version 1 from A and version 2 from B give "1
// from A; 2 from B". The text is empty only before the first span, which is how the separator is
// left out there.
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

constexpr std::array<const char*, 8> kQuestionnaireColours = {
    "#3b6ea5", "#e08a2c", "#4c9a50", "#b0413e", "#7b5ea7", "#8c6d46", "#d36ba6", "#6f7f8f"};

// The colour follows from the questionnaire's place in the report's list, so the key and every
// participant's chart agree. There are eight colours, so the ninth questionnaire, index 8, wraps
// round to the first. A name missing from the list is no error: find returns the end, and with
// three questionnaires listed it gets index 3, the fourth colour.
std::string ColourOf(const StudyReport& report, const std::string& questionnaire) {
  const auto at = std::find(report.questionnaires.begin(), report.questionnaires.end(),
                            questionnaire);
  const auto index = static_cast<std::size_t>(at - report.questionnaires.begin());
  return kQuestionnaireColours[index % kQuestionnaireColours.size()];
}

// A title from the options replaces the whole text, the "Study report" prefix included. The result
// is not escaped yet; the caller has to do that.
std::string Title(const StudyReport& report, const ReportOptions& options) {
  if (!options.title.empty()) return options.title;
  return report.studyName.empty() ? "Study report" : "Study report: " + report.studyName;
}

void PeriodParagraphs(std::ostringstream& html, const StudyReport& report) {
  // Needs at least one day in the report, since the first and last are read without a test.
  // ReportCommand asks for 1 to 366 days.
  html << "<p id=\"period\">Period " << report.days.front() << " to " << report.days.back()
       << " (" << report.days.size() << (report.days.size() == 1 ? " day" : " days")
       << ", UTC).";
  // The page explains the period's end for these three values only; any other adds no sentence.
  // LastHotSync also requires storedSessions to be set, since the last stored day is quoted.
  if (report.periodEnd == PeriodEnd::LastHotSync) {
    html << " It ends with the day of the last HotSync; the last diary session stored is of "
         << report.storedSessions->last << " (--until DATE chooses another).";
  } else if (report.periodEnd == PeriodEnd::LastSession) {
    html << " It ends with the day of the last diary session stored (--until DATE chooses "
            "another).";
  } else if (report.periodEnd == PeriodEnd::Today) {
    html << " It ends today: no diary session is stored yet.";
  }
  html << "</p>";
  if (report.HasData()) return;
  html << "<p id=\"nodata\" class=\"nodata\">No diary sessions or prompts in this period. ";
  // An empty period is not an empty study. When the stored sessions all lie outside the period,
  // the reader gets their range and the --until value that reaches the last of them. Both branches
  // close the paragraph opened above.
  if (report.storedSessions) {
    html << "The sessions stored run from " << report.storedSessions->first << " to "
         << report.storedSessions->last << " (the handhelds' days): --until "
         << report.storedSessions->last << " ends the period with the last of them.</p>";
  } else {
    html << "The study database holds no diary session yet.</p>";
  }
}

void SessionCharts(std::ostringstream& html, const StudyReport& report) {
  html << "<h2>Sessions per day and questionnaire (the participant's local days)</h2>";
  if (!report.questionnaires.empty()) {
    html << "<p id=\"questionnaires\">";
    for (const std::string& q : report.questionnaires) {
      html << "<span class=\"key\" style=\"background:" << ColourOf(report, q) << "\"></span>"
           << HtmlEscaped(q);
    }
    html << "</p>";
  }
  for (const ParticipantReport& p : report.participants) {
    html << "<section class=\"participant\"><h3>" << HtmlEscaped(p.code) << "</h3>";
    // A participant without data keeps a section with a sentence in it, so nobody drops off the
    // page unnoticed.
    if (p.HasData()) {
      std::vector<ColumnSeries> series;
      for (const auto& [name, perDay] : p.sessionsPerQuestionnaire) {
        // The colour is looked up by name, not by position in this loop, so a questionnaire keeps
        // its colour for a participant who has not filled in the others.
        series.push_back({name, ColourOf(report, name), perDay});
      }
      html << StackedColumnChartSvg("Sessions per day of " + p.code, series, report.days,
                                    "sessions per day");
    } else {
      html << "<p class=\"nodata\">No diary sessions or prompts in this period.";
      if (p.storedSessions) {
        html << " Their sessions stored run from " << p.storedSessions->first << " to "
             << p.storedSessions->last << ".";
      }
      html << "</p>";
    }
    html << "</section>";
  }
}

}  // namespace

std::string ReportPageHtml(const StudyReport& report, const ReportOptions& options) {
  const std::string title = Title(report, options);
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>"
       << HtmlEscaped(title) << "</title><style>" << kStyle << "</style></head><body>"
       << "<h1>" << HtmlEscaped(title) << "</h1><p id=\"study\">Protocol: ";
  for (std::size_t i = 0; i < report.protocols.size(); ++i) {
    html << (i ? "; " : "") << HtmlEscaped(report.protocols[i]);
  }
  if (report.protocols.empty()) html << "none in tbl_Protocol";
  html << ".</p>";
  PeriodParagraphs(html, report);
  html << "<p id=\"clock\">HotSync times are "
          "UTC (ending in Z). Sessions and prompts are counted by the day the participant's "
          "handheld showed, their local time.</p>";
  ReminderTable(html, report, options.remindAfterDays);
  StatusTable(html, report, options.remindAfterDays);
  HistoryTable(html, report);
  ClockTable(html, report);

  html << "<h2>Compliance: prompts sounded and answered in the period (local days)</h2>";
  std::vector<PairedBar> bars;
  for (const ParticipantReport& p : report.participants) {
    // Everybody gets a bar pair in the report's order, also with 0 prompts sounded, so the chart
    // lists the same participants as the tables.
    bars.push_back({p.code, p.promptsSounded, p.promptsAnswered});
  }
  html << PairedBarChartSvg("Prompts sounded and answered per participant", bars,
                            "prompts sounded", "prompts answered");
  SessionCharts(html, report);
  // This part arrives as finished markup and goes in as it is; escaping it would show its tags as
  // text.
  html << ChangesPerSiteHtml(report.changesPerSite);
  html << "</body></html>\n";
  return html.str();
}

}  // namespace ardeno::tools
