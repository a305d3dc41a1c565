// The answers of a study as rows: every stored answer with its session, in
// long form, and the filters that `ardeno results` and `ardeno report` share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "studydb/connection.h"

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
  std::optional<std::string> sessionBegin, item, answer, answerTime;
};

// Throws UsageError unless the text is a date YYYY-MM-DD.
std::string RequireDate(const std::string& option, const std::string& text);

// Ordered by participant, session begin, session and answer as stored.
std::vector<AnswerRow> ReadAnswers(studydb::Connection& connection, const ResultFilter& filter);

}  // namespace ardeno::tools
