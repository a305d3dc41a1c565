// `ardeno results --format sav|dta`: the answers written as an SPSS or Stata file.
#pragma once

#include <ostream>
#include <vector>

#include "studydb/connection.h"
#include "tools/statistics/statistics_file.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

// Writes the answers, long or wide; protocol problems go to standard error.
void WriteAnswerStatistics(studydb::Connection& connection, const std::vector<AnswerRow>& answers,
                           bool wide, StatisticsFormat format, std::ostream& out);

}  // namespace ardeno::tools
