// The study's answers as a statistics table: the long form (one row per answer,
// the answer as text and as a number) or the wide form (one row per session, a
// typed and labelled variable per item).
#pragma once

#include <string>
#include <vector>

#include "tools/report/item_variables.h"
#include "tools/report/study_results.h"
#include "tools/statistics/statistics_table.h"

namespace ardeno::tools {

struct StatisticsExport {
  StatisticsTable table;
  std::vector<ItemVariable> items;  // the wide form's item variables, in column order
};

StatisticsExport LongStatistics(const std::vector<AnswerRow>& answers);
StatisticsExport WideStatistics(const std::vector<AnswerRow>& answers,
                                const ItemDefinitions& definitions);

}  // namespace ardeno::tools
