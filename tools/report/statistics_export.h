// The study's answers as a statistics table: the long form (one row per answer,
// the answer as text and as a number) or the wide form (the rows and columns of
// `ardeno results --wide`, a typed and labelled variable per item column).
// Each handheld time is two date-time variables: its wall clock, labelled as
// the participant's local time, and the instant in UTC; a package that shows
// date-times in UTC (haven, PSPP) shows each as its label says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/report/item_variables.h"
#include "tools/report/result_tables.h"
#include "tools/report/study_results.h"
#include "tools/statistics/statistics_table.h"

namespace ardeno::tools {

struct StatisticsExport {
  StatisticsTable table;
  // The wide form's, one per variable: the item whose answers it holds; none
  // for the session's and the audit's variables.
  std::vector<std::optional<ItemVariable>> items;
};

// The clock a time variable of the session's or the audit's is on: "UTC", the
// "participant's local time" (its wall clock, the handheld's), or "" for others.
std::string ClockOf(const std::string& variable);

StatisticsExport LongStatistics(const std::vector<AnswerRow>& answers);
// `columns` as WideColumns gives them for the study.
StatisticsExport WideStatistics(const std::vector<AnswerRow>& answers,
                                const std::vector<ItemColumns>& columns,
                                const ItemDefinitions& definitions);

}  // namespace ardeno::tools
