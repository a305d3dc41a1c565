// Building the long and wide forms of the results.
#include "tools/report/result_tables.h"

#include <algorithm>
#include <map>

#include "studydb/statement.h"

namespace ardeno::tools {

namespace {

// Lays out answers as table rows in a long and a wide shape, with headers and rows built by paired
// helpers that must add the same cells in the same order. For the wide form, WideColumns finds how
// often each item occurs in one session; WideRows gives each occurrence a fixed column and fills
// one row at a time. Its caller adds answers session by session and calls Finish after the last.
std::string ColumnName(const std::string& item, std::size_t occurrence) {
  return occurrence == 1 ? item : item + "_" + std::to_string(occurrence);
}

void AddTimeColumns(TableRow& header, const std::string& name) {
  header.insert(header.end(), {name, name + "_utc", name + "_flag"});
}

void AddTime(TableRow& row, const ExportedTime& time, LocalTimes local) {
  row.push_back(local == LocalTimes::WithOffset ? time.LocalText() : time.wallClock);
  row.push_back(time.utc);
  row.push_back(time.flag);
}

void AddSessionColumns(TableRow& header) {
  header.insert(header.end(), {"time_zone", "protocol_version", "clock_suspect", "uploaded_utc"});
}

void AddSession(TableRow& row, const AnswerRow& a) {
  row.push_back(a.timeZone.empty() ? std::nullopt : std::optional(a.timeZone));
  row.push_back(a.upload.protocolVersion);
  if (a.upload.clockSuspect) {
    row.push_back(*a.upload.clockSuspect ? "1" : "0");
  } else {
    row.emplace_back();
  }
  row.push_back(a.upload.uploadedUtc);
}

// The columns before the items, which begin every row of the wide form.
TableRow WideHead() {
  TableRow header = {"participant", "questionnaire", "session"};
  AddTimeColumns(header, "session_begin");
  AddSessionColumns(header);
  return header;
}

TableRow WideHeadOf(const AnswerRow& a, LocalTimes local) {
  TableRow row = {a.participant, a.questionnaire, std::to_string(a.session)};
  AddTime(row, a.sessionBegin, local);
  AddSession(row, a);
  return row;
}

}  // namespace

TableRow LongHeader() {
  TableRow header = {"participant", "questionnaire", "session"};
  AddTimeColumns(header, "session_begin");
  header.insert(header.end(), {"item", "answer"});
  AddTimeColumns(header, "answer_time");
  AddSessionColumns(header);
  return header;
}

TableRow LongRow(const AnswerRow& a, LocalTimes local) {
  TableRow row = {a.participant, a.questionnaire, std::to_string(a.session)};
  AddTime(row, a.sessionBegin, local);
  row.insert(row.end(), {a.item, a.answer});
  AddTime(row, a.answerTime, local);
  AddSession(row, a);
  return row;
}

std::vector<ItemColumns> WideColumns(studydb::Connection& connection,
                                     const std::vector<std::string>& itemOrder) {
  // Counted as the rows come, a session at a time, in the order of the
  // sessions' key: the engine sorts nothing, whatever the study's size.
  std::map<std::string, std::size_t> most, inSession;
  // The NULL test keeps sessions without a source questionnaire: in SQL a comparison with NULL is
  // not true, so they would drop out.
  studydb::Statement rows(*connection.handle(),
                          "SELECT s.SessionID, r.Item FROM tbl_DeviceSession s JOIN tbl_Result r "
                          "ON r.SessionID = s.SessionID WHERE (s.SourceQuestionnaire IS NULL OR "
                          "s.SourceQuestionnaire <> ?) ORDER BY s.SessionID",
                          {kAuditQuestionnaire}, studydb::Statement::Streamed{});
  std::optional<std::int64_t> session;
  while (rows.Step()) {
    const std::int64_t id = rows.ColumnValue(0).AsInteger();
    if (session != id) inSession.clear();
    session = id;
    const studydb::Value item = rows.ColumnValue(1);
    const std::string name = item.IsNull() ? "" : item.ToText();
    std::size_t& count = most[name];
    // An item answered three times in one session and once in the next ends at 3.
    count = std::max(count, ++inSession[name]);
  }
  std::vector<ItemColumns> columns;
  for (const std::string& item : itemOrder) {
    const auto found = most.find(item);
    // An item nobody answered still gets one column. Found items are erased so that the last loop
    // adds only those the given order lacks.
    columns.push_back({item, found == most.end() ? 1 : found->second});
    if (found != most.end()) most.erase(found);
  }
  for (const auto& [item, count] : most) columns.push_back({item, count});  // sorted by name
  return columns;
}

WideRows::WideRows(const std::vector<ItemColumns>& columns, bool audit, LocalTimes local,
                   Take take)
    : header_(WideHead()), local_(local), take_(std::move(take)) {
  // Kept parallel to header_, with empty entries for columns that hold no item's answer.
  itemAnswers_.resize(header_.size());
  for (const ItemColumns& column : columns) {
    columnsOf_.emplace(column.item, column);
    firstColumn_.emplace(column.item, header_.size());
    for (std::size_t k = 1; k <= column.occurrences; ++k) {
      header_.push_back(ColumnName(column.item, k));
      itemAnswers_.push_back(ItemOccurrence{column.item, k});
    }
  }
  // With ten head columns, then D1 twice and D2 once, D1 starts at 10, D2 at 12 and the audit at
  // 13.
  auditColumn_ = header_.size();
  if (audit) {
    header_.push_back("audit_entry");
    AddTimeColumns(header_, "audit_time");
    header_.push_back("audit_value");
  }
  itemAnswers_.resize(header_.size());
}

void WideRows::Add(const AnswerRow& a) {
  // An audit entry takes a row of its own, and an answer after one opens a new row even in the
  // same session.
  const bool newRow = a.auditEntry || !open_ || openIsAudit_ || openSession_ != a.session;
  if (newRow) {
    Finish();
    row_ = WideHeadOf(a, local_);
    row_.resize(header_.size());
    occurrence_.clear();
    open_ = true;
    openIsAudit_ = a.auditEntry;
    openSession_ = a.session;
  }
  if (a.auditEntry) {
    TableRow entry = {a.item};
    AddTime(entry, a.answerTime, local_);
    entry.push_back(a.answer);
    // Fills five cells, which exist only if the constructor was given audit as true.
    std::copy(entry.begin(), entry.end(), row_.begin() + static_cast<long>(auditColumn_));
    return;
  }
  // The same key WideColumns uses for a NULL item.
  const std::string item = a.item.value_or("");
  const auto column = columnsOf_.find(item);
  std::size_t& seen = occurrence_[item];
  if (column == columnsOf_.end() || seen >= column->second.occurrences) {
    ++unplaced_;
    return;
  }
  // With D1 starting at 10, its second answer finds seen at 1 and lands in column 11.
  row_[firstColumn_.at(item) + seen++] = a.answer;
}

void WideRows::Finish() {
  // The flag covers the first Add, when no row exists yet, and keeps a repeated call from handing
  // a row over twice.
  if (open_) take_(row_);
  open_ = false;
}

}  // namespace ardeno::tools
