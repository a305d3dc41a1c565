// The rows `ardeno results` writes, built from the answers: the long form (one
// row per answer or audit entry) and the wide form (one row per session, one
// column per item occurrence, in the protocol's question order).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/report/delimited_table.h"
#include "studydb/connection.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

struct ResultTable {
  TableRow header;
  std::vector<TableRow> rows;
};

ResultTable LongTable(const std::vector<AnswerRow>& answers);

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

// One row per session, the item columns as given (widened should the answers
// hold more); audit entries, when the answers hold them, are one row each with
// the columns audit_entry, audit_time and audit_value.
ResultTable WideTable(const std::vector<AnswerRow>& answers, std::vector<ItemColumns> columns);

}  // namespace ardeno::tools
