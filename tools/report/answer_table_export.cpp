// The answers as the rows of the long or the wide table.
#include "tools/report/answer_table_export.h"

#include "tools/report/protocol_item_order.h"
#include "tools/report/result_tables.h"

namespace ardeno::tools {

void WriteAnswerTable(studydb::Connection& connection, const std::vector<AnswerRow>& answers,
                      bool wide, TableFormat format, CellGuard guard, std::ostream& out) {
  const ResultTable table =
      wide ? WideTable(answers, WideColumns(connection, ProtocolItemOrder(connection)))
           : LongTable(answers);
  WriteTableRow(out, format, table.header, guard);
  for (const TableRow& row : table.rows) WriteTableRow(out, format, row, guard);
}

}  // namespace ardeno::tools
