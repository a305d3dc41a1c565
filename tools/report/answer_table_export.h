// `ardeno results --format csv|tsv`: the answers written as delimited rows.
#pragma once

#include <cstddef>
#include <ostream>

#include "studydb/connection.h"
#include "tools/report/delimited_table.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

// The long form, or the wide form in the protocol documents' question order,
// each row written as it is read. Returns how many answers and audit entries
// the filter picked.
std::size_t WriteAnswerTable(studydb::Connection& connection, const ResultFilter& filter,
                             bool wide, TableFormat format, CellGuard guard, std::ostream& out);

}  // namespace ardeno::tools
