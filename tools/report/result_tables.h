// The rows `ardeno results` writes, built from the answers: the long form (one
// row per answer or audit entry) and the wide form (one row per session, one
// column per item occurrence, in the protocol's question order).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/report/delimited_table.h"
#include "studydb/connection.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

// Which answer of an item a wide column holds: the first, the second, ...
struct ItemOccurrence {
  std::string item;
  std::size_t occurrence = 1;
};

// How a handheld's local time is written: ISO 8601 with its offset (the
// delimited files), or its wall clock alone (the statistics files, whose
// date-time variables carry no zone; the UTC column beside it tells the instant).
enum class LocalTimes { WithOffset, WallClock };

// Each handheld time is three columns: NAME (local), NAME_utc and NAME_flag.
// The session's facts follow the session's times: time_zone, protocol_version,
// clock_suspect (1, 0, or empty when unknown) and uploaded_utc. The long
// form's header, and the row of one answer:
TableRow LongHeader();
TableRow LongRow(const AnswerRow& answer, LocalTimes local = LocalTimes::WithOffset);

// An item and how many times at most it was answered in one session.
struct ItemColumns {
  std::string item;
  std::size_t occurrences = 1;
};

// The wide form's item columns for the whole study, whatever a filter picks:
// the items in the protocol's order, then items it lacks, sorted by name, each
// with a column per occurrence the study database holds (D1, D1_2, D1_3, ...).
std::vector<ItemColumns> WideColumns(studydb::Connection& connection,
                                     const std::vector<std::string>& itemOrder);

// The wide form, one row per session with the item columns as given, made one
// answer at a time in the order ForEachAnswer gives them: each row is handed
// over once its session's answers are all in. Audit entries, when the answers
// hold them, are one row each with the columns audit_entry, audit_time (with
// audit_time_utc, audit_time_flag) and audit_value.
class WideRows {
 public:
  using Take = std::function<void(const TableRow&)>;
  // `audit`: the audit's columns are added, since the answers hold audit entries.
  WideRows(const std::vector<ItemColumns>& columns, bool audit, LocalTimes local, Take take);
  const TableRow& header() const { return header_; }
  const std::vector<std::optional<ItemOccurrence>>& itemAnswers() const { return itemAnswers_; }
  void Add(const AnswerRow& answer);
  // Hands over the last row.
  void Finish();
  // Answers for which the columns hold no place (stored after the columns were read).
  std::size_t Unplaced() const { return unplaced_; }

 private:
  TableRow header_;
  std::vector<std::optional<ItemOccurrence>> itemAnswers_;
  std::map<std::string, ItemColumns> columnsOf_;
  std::map<std::string, std::size_t> firstColumn_;
  std::size_t auditColumn_ = 0;
  LocalTimes local_;
  Take take_;
  TableRow row_;
  bool open_ = false;
  bool openIsAudit_ = false;
  std::int64_t openSession_ = 0;
  std::map<std::string, std::size_t> occurrence_;
  std::size_t unplaced_ = 0;
};

}  // namespace ardeno::tools
