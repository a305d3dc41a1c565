// Writing a statistics table as an SPSS system file (.sav) or a Stata file
// (.dta, version 118, UTF-8) with ReadStat: variable and value labels, the
// reserved codes as missing values, times in the format's date-time type.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/statistics/statistics_table.h"

namespace ardeno::tools {

enum class StatisticsFormat { Sav, Dta };

// Throws ardeno::Error when ReadStat refuses the table or the stream fails.
void WriteStatisticsFile(const StatisticsTable& table, StatisticsFormat format, std::ostream& out);

// What the writer must know of a variable's texts before the first row.
struct TextFacts {
  std::size_t longestBytes = 1;
  std::size_t longestCharacters = 1;
  int decimals = 0;  // of the longest fraction, for SPSS's display format
  void Add(const std::string& text);
};

// Hands every row over, in order, each time it is called.
using StatisticsRows = std::function<void(const std::function<void(const StatisticsRow&)>&)>;

// A table whose rows are read as they are written, never all held: the
// variables, the facts of each one's texts and the number of rows come first.
struct StreamedStatistics {
  std::string fileLabel;
  std::vector<StatisticsVariable> variables;
  std::vector<TextFacts> facts;  // one per variable
  std::size_t rowCount = 0;      // rows past it are not written
  StatisticsRows rows;           // asked twice when Stata keeps a variable's texts apart
};

void WriteStatisticsFile(const StreamedStatistics& table, StatisticsFormat format,
                         std::ostream& out);

}  // namespace ardeno::tools
