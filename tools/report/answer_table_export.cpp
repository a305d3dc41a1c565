// The answers as the rows of the long or the wide table.
#include "tools/report/answer_table_export.h"

#include <iostream>
#include <memory>
#include <vector>

#include "tools/report/protocol_item_order.h"
#include "tools/report/result_tables.h"
#include "tools/statistics/text_repair.h"

namespace ardeno::tools {

namespace {

// Writes rows under a header; with the formula guard a NUL or a byte that is
// not UTF-8 is written as U+FFFD and each column's repairs are named on
// standard error at the end; raw cells stay as stored.
class RowWriter {
 public:
  RowWriter(const TableRow& header, TableFormat format, CellGuard guard, std::ostream& out)
      : header_(header), format_(format), guard_(guard), out_(out), repairs_(header.size()) {
    WriteTableRow(out_, format_, header_, guard_);
  }

  void Write(TableRow row) {
    if (guard_ == CellGuard::Formulas) {
      for (std::size_t column = 0; column < row.size() && column < repairs_.size(); ++column) {
        if (row[column]) RepairInPlace(*row[column], repairs_[column]);
      }
    }
    WriteTableRow(out_, format_, row, guard_);
  }

  void NameRepairs() const {
    for (std::size_t column = 0; column < repairs_.size(); ++column) {
      if (repairs_[column].Any()) {
        std::cerr << "ardeno: " << header_[column].value_or("") << ": "
                  << RepairNote(repairs_[column]) << "\n";
      }
    }
  }

 private:
  TableRow header_;
  TableFormat format_;
  CellGuard guard_;
  std::ostream& out_;
  std::vector<TextRepairs> repairs_;
};

}  // namespace

std::size_t WriteAnswerTable(studydb::Connection& connection, const ResultFilter& filter,
                             bool wide, TableFormat format, CellGuard guard, std::ostream& out) {
  std::size_t count = 0;
  if (!wide) {
    RowWriter writer(LongHeader(), format, guard, out);
    count = ForEachAnswer(connection, filter,
                          [&](const AnswerRow& answer) { writer.Write(LongRow(answer)); });
    writer.NameRepairs();
    return count;
  }
  // The columns are learnt first, from the whole study, so that each row can
  // go out as soon as its session ends.
  const std::vector<ItemColumns> columns = WideColumns(connection, ProtocolItemOrder(connection));
  std::unique_ptr<RowWriter> writer;
  WideRows rows(columns, AnyAuditEntry(connection, filter), LocalTimes::WithOffset,
                [&](const TableRow& row) { writer->Write(row); });
  writer = std::make_unique<RowWriter>(rows.header(), format, guard, out);
  count = ForEachAnswer(connection, filter, [&](const AnswerRow& answer) { rows.Add(answer); });
  rows.Finish();
  writer->NameRepairs();
  if (rows.Unplaced() > 0) {
    std::cerr << "ardeno: " << rows.Unplaced()
              << " answers stored while the export ran are not in it; run it again for them\n";
  }
  return count;
}

}  // namespace ardeno::tools
