// `ardeno results --format sav|dta`: the answers written as an SPSS or Stata file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "studydb/connection.h"
#include "tools/statistics/statistics_file.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

// "sav" or "dta"; none for any other name.
std::optional<StatisticsFormat> StatisticsFormatNamed(const std::string& name);

// Writes the answers, long or wide, to `path`; protocol problems go to standard error.
void ExportStatistics(studydb::Connection& connection, const std::vector<AnswerRow>& answers,
                      bool wide, StatisticsFormat format, const std::string& path);

}  // namespace ardeno::tools
