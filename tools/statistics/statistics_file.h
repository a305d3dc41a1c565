// Writing a statistics table as an SPSS system file (.sav) or a Stata file
// (.dta, version 118, UTF-8) with ReadStat: variable and value labels, the
// reserved codes as missing values, times in the format's date-time type.
#pragma once

#include <ostream>
#include <string>

#include "tools/statistics/statistics_table.h"

namespace ardeno::tools {

enum class StatisticsFormat { Sav, Dta };

// Throws ardeno::Error when ReadStat refuses the table or the stream fails.
void WriteStatisticsFile(const StatisticsTable& table, StatisticsFormat format, std::ostream& out);

}  // namespace ardeno::tools
