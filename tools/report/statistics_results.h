// `ardeno results --format sav|dta`: the answers written as an SPSS or Stata file.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "studydb/connection.h"
#include "tools/statistics/statistics_file.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

// Writes the answers the filter picks, long or wide, and returns how many
// there were; protocol problems go to standard error.
std::size_t WriteAnswerStatistics(studydb::Connection& connection, const ResultFilter& filter,
                                  bool wide, StatisticsFormat format, std::ostream& out);

}  // namespace ardeno::tools
