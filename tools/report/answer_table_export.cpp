// The answers as the rows of the long or the wide table.
#include "tools/report/answer_table_export.h"

#include <iostream>

#include "tools/report/protocol_item_order.h"
#include "tools/report/result_tables.h"
#include "tools/statistics/text_repair.h"

namespace ardeno::tools {

namespace {

// A NUL or a byte that is not UTF-8 written as U+FFFD, each column's repairs
// named on standard error; raw cells stay as stored.
void RepairCells(ResultTable& table) {
  std::vector<TextRepairs> repairs(table.header.size());
  for (TableRow& row : table.rows) {
    for (std::size_t column = 0; column < row.size() && column < repairs.size(); ++column) {
      if (row[column]) row[column] = RepairedText(*row[column], repairs[column]);
    }
  }
  for (std::size_t column = 0; column < repairs.size(); ++column) {
    if (repairs[column].Any()) {
      std::cerr << "ardeno: " << table.header[column].value_or("") << ": "
                << RepairNote(repairs[column]) << "\n";
    }
  }
}

}  // namespace

void WriteAnswerTable(studydb::Connection& connection, const std::vector<AnswerRow>& answers,
                      bool wide, TableFormat format, CellGuard guard, std::ostream& out) {
  ResultTable table =
      wide ? WideTable(answers, WideColumns(connection, ProtocolItemOrder(connection)))
           : LongTable(answers);
  if (guard == CellGuard::Formulas) RepairCells(table);
  WriteTableRow(out, format, table.header, guard);
  for (const TableRow& row : table.rows) WriteTableRow(out, format, row, guard);
}

}  // namespace ardeno::tools
