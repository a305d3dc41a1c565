// `ardeno results --format csv|tsv`: the answers written as delimited rows.
#pragma once

#include <ostream>
#include <vector>

#include "studydb/connection.h"
#include "tools/report/delimited_table.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

// The long form, or the wide form in the protocol documents' question order.
void WriteAnswerTable(studydb::Connection& connection, const std::vector<AnswerRow>& answers,
                      bool wide, TableFormat format, CellGuard guard, std::ostream& out);

}  // namespace ardeno::tools
