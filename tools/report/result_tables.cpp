// Building the long and wide forms of the results.
#include "tools/report/result_tables.h"

#include <algorithm>
#include <map>

#include "studydb/recordset.h"

namespace ardeno::tools {

namespace {

std::string ColumnName(const std::string& item, std::size_t occurrence) {
  return occurrence == 1 ? item : item + "_" + std::to_string(occurrence);
}

// Widens the columns to every item and occurrence the answers hold.
void Widen(std::vector<ItemColumns>& columns, const std::vector<AnswerRow>& answers) {
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < columns.size(); ++i) index.emplace(columns[i].item, i);
  std::map<std::string, std::size_t> inSession;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const AnswerRow& a = answers[i];
    if (a.auditEntry) continue;
    if (i == 0 || answers[i - 1].session != a.session) inSession.clear();
    const std::string item = a.item.value_or("");
    const auto [at, added] = index.emplace(item, columns.size());
    if (added) columns.push_back({item, 0});
    columns[at->second].occurrences = std::max(columns[at->second].occurrences, ++inSession[item]);
  }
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

ResultTable LongTable(const std::vector<AnswerRow>& answers, LocalTimes local) {
  ResultTable table;
  table.header = {"participant", "questionnaire", "session"};
  AddTimeColumns(table.header, "session_begin");
  table.header.insert(table.header.end(), {"item", "answer"});
  AddTimeColumns(table.header, "answer_time");
  AddSessionColumns(table.header);
  table.rows.reserve(answers.size());
  for (const AnswerRow& a : answers) {
    TableRow& row = table.rows.emplace_back();
    row = {a.participant, a.questionnaire, std::to_string(a.session)};
    AddTime(row, a.sessionBegin, local);
    row.insert(row.end(), {a.item, a.answer});
    AddTime(row, a.answerTime, local);
    AddSession(row, a);
  }
  return table;
}

std::vector<ItemColumns> WideColumns(studydb::Connection& connection,
                                     const std::vector<std::string>& itemOrder) {
  std::map<std::string, std::size_t> most;
  studydb::Recordset counts;
  counts.Open(connection,
              "SELECT r.Item, count(*) FROM tbl_Result r JOIN tbl_DeviceSession s ON s.SessionID "
              "= r.SessionID WHERE (s.SourceQuestionnaire IS NULL OR s.SourceQuestionnaire <> ?) "
              "GROUP BY r.SessionID, r.Item",
              {kAuditQuestionnaire});
  for (; !counts.Eof(); counts.MoveNext()) {
    const std::string item = counts.Field(0).IsNull() ? "" : counts.Field(0).ToText();
    std::size_t& count = most[item];
    count = std::max(count, static_cast<std::size_t>(counts.Field(1).AsInteger()));
  }
  std::vector<ItemColumns> columns;
  for (const std::string& item : itemOrder) {
    const auto found = most.find(item);
    columns.push_back({item, found == most.end() ? 1 : found->second});
    if (found != most.end()) most.erase(found);
  }
  for (const auto& [item, count] : most) columns.push_back({item, count});  // sorted by name
  return columns;
}

ResultTable WideTable(const std::vector<AnswerRow>& answers, std::vector<ItemColumns> columns,
                      LocalTimes local) {
  Widen(columns, answers);
  std::map<std::string, std::size_t> firstColumn;
  ResultTable table;
  table.header = WideHead();
  table.itemAnswers.resize(table.header.size());
  for (const ItemColumns& column : columns) {
    firstColumn.emplace(column.item, table.header.size());
    for (std::size_t k = 1; k <= column.occurrences; ++k) {
      table.header.push_back(ColumnName(column.item, k));
      table.itemAnswers.push_back(ItemOccurrence{column.item, k});
    }
  }
  const bool audit = std::any_of(answers.begin(), answers.end(),
                                 [](const AnswerRow& a) { return a.auditEntry; });
  const std::size_t auditColumn = table.header.size();
  if (audit) {
    table.header.push_back("audit_entry");
    AddTimeColumns(table.header, "audit_time");
    table.header.push_back("audit_value");
  }
  table.itemAnswers.resize(table.header.size());

  std::map<std::string, std::size_t> occurrence;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const AnswerRow& a = answers[i];
    const bool newRow = a.auditEntry || i == 0 || answers[i - 1].auditEntry ||
                        answers[i - 1].session != a.session;
    if (newRow) {
      TableRow& row = table.rows.emplace_back(WideHeadOf(a, local));
      row.resize(table.header.size());
      occurrence.clear();
    }
    TableRow& row = table.rows.back();
    if (a.auditEntry) {
      TableRow entry = {a.item};
      AddTime(entry, a.answerTime, local);
      entry.push_back(a.answer);
      std::copy(entry.begin(), entry.end(), row.begin() + static_cast<long>(auditColumn));
    } else {
      const std::string item = a.item.value_or("");
      row[firstColumn.at(item) + occurrence[item]++] = a.answer;
    }
  }
  return table;
}

}  // namespace ardeno::tools
