// Scanning SQL text past quotes and comments.
#include "studydb/sql_scan.h"

#include <algorithm>

namespace ardeno::studydb {

namespace {

// The position just after the next occurrence of end, or the end of the text when there is none,
// so an unclosed quote or comment takes all the rest.
std::size_t After(const std::string& sql, std::size_t from, const std::string& end) {
  const std::size_t stop = sql.find(end, from);
  return stop == std::string::npos ? sql.size() : stop + end.size();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first position from `at` that is neither blank nor in a comment.
std::size_t FirstWord(const std::string& sql, std::size_t at, std::size_t end) {
  while (at < end) {
    if (IsBlank(sql[at])) {
      ++at;
    } else if (sql.compare(at, 2, "--") == 0 || sql.compare(at, 2, "/*") == 0) {
      // Always moves forward, as the test above has made sure that a comment starts here.
      at = SkipQuotedOrComment(sql, at);
    } else {
      break;
    }
  }
  return std::min(at, end);
}

}  // namespace

std::size_t SkipQuotedOrComment(const std::string& sql, std::size_t at) {
  if (at >= sql.size()) return at;
  const char c = sql[at];
  // The search starts past the opening quote, which would otherwise be found as its own end.
  if (c == '\'' || c == '"') return After(sql, at + 1, std::string(1, c));
  if (sql.compare(at, 2, "--") == 0) return After(sql, at, "\n");
  if (sql.compare(at, 2, "/*") == 0) return After(sql, at + 2, "*/");
  return at;
}

std::vector<ScriptStatement> SplitScript(const std::string& script) {
  std::vector<ScriptStatement> statements;
  long line = 1;
  std::size_t counted = 0;  // line breaks are counted up to here
  const auto add = [&](std::size_t start, std::size_t end) {
    const std::size_t first = FirstWord(script, start, end);
    // Nothing but blanks and comments; counted stays where it is, so the next piece still counts
    // the breaks in this one.
    if (first == end) return;
    line += static_cast<long>(std::count(script.begin() + static_cast<long>(counted),
                                         script.begin() + static_cast<long>(first), '\n'));
    counted = first;
    statements.push_back({script.substr(first, end - first), line});
  };
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < script.size()) {
    const std::size_t skipped = SkipQuotedOrComment(script, i);
    if (skipped != i) {
      i = skipped;
    } else if (script[i] == ';') {
      // The increment comes first so that the piece includes its ";".
      add(start, ++i);
      start = i;
    } else {
      ++i;
    }
  }
  // The last statement may lack its ";".
  add(start, script.size());
  return statements;
}

}  // namespace ardeno::studydb
