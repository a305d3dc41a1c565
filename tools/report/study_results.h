// The answers of a study as rows: every stored answer and alarm audit entry
// with its session, and the filters that `ardeno results` and `ardeno report`
// share. The SQL is read alike by both kinds of study database.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "studydb/connection.h"
#include "tools/report/session_clocks.h"

namespace ardeno::tools {

inline constexpr const char* kAuditQuestionnaire = "Alarm Audit";

struct ResultFilter {
  std::optional<std::string> participant;
  std::optional<std::string> from;  // YYYY-MM-DD, the first day included
  std::optional<std::string> to;    // YYYY-MM-DD, the last day included
  bool audit = false;               // the alarm audit entries too
};

struct AnswerRow {
  std::string participant, questionnaire;
  std::int64_t session = 0;
  ExportedTime sessionBegin;  // the handheld's clock
  std::optional<std::string> item, answer;
  ExportedTime answerTime;    // the handheld's clock
  std::string timeZone;       // the participant's, the times were read in; empty when unknown
  UploadFacts upload;
  std::int64_t resultId = 0;
  bool auditEntry = false;
  std::string orderTime;  // the stored time the rows are ordered by
};

// Throws UsageError unless the text is a day of the calendar, YYYY-MM-DD.
std::string RequireDate(const std::string& option, const std::string& text);

// Throws UsageError for an empty or unknown participant code and for a first
// day after the last.
void CheckFilter(studydb::Connection& connection, const ResultFilter& filter);

// A session's answers are chosen by the session's begin, so a session is never
// split; an audit entry by its own entry time. Ordered by participant, then
// by that time, session and the order stored. Makes the added tables the
// database lacks. Each row is handed over as it is read; only one
// participant's rows are held at a time. Returns how many there were.
std::size_t ForEachAnswer(studydb::Connection& connection, const ResultFilter& filter,
                          const std::function<void(const AnswerRow&)>& take);

// Whether the filter picks any alarm audit entry (false without --audit).
bool AnyAuditEntry(studydb::Connection& connection, const ResultFilter& filter);

}  // namespace ardeno::tools
