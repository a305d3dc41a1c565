// The study's answers as a statistics table: the long form (one row per answer,
// the answer as text and as a number) or the wide form (the rows and columns of
// `ardeno results --wide`, a typed and labelled variable per item column).
// Each handheld time is two date-time variables: its wall clock, labelled as
// the participant's local time, and the instant in UTC; a package that shows
// date-times in UTC (haven, PSPP) shows each as its label says.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "studydb/connection.h"
#include "tools/report/item_variables.h"
#include "tools/report/result_tables.h"
#include "tools/report/study_results.h"
#include "tools/statistics/long_texts.h"
#include "tools/statistics/statistics_file.h"
#include "tools/statistics/statistics_table.h"
#include "tools/statistics/text_repair.h"

namespace ardeno::tools {

// What one reading of the rows learns of a column before a file is written.
struct ColumnProfile {
  std::size_t texts = 0;  // Nulls aside
  ValuesSeen seen;        // of the texts as stored
  std::optional<std::string> firstQuestionnaire;  // of the row of the first text
  std::set<std::string> zones;  // of the rows with a text ("unknown" where none is known)
  TextRepairs repairs;
  std::size_t overlong = 0;  // repaired texts longer than SPSS keeps
  TextFacts facts;           // of the repaired texts
  TextFacts cutFacts;        // of the repaired texts cut to SPSS's length
};

// The variables of the long or the wide form, what a reading of the rows
// learnt of each, and the rows themselves, read afresh each time they are asked for.
struct StatisticsExport {
  StatisticsTable table;  // the variables; its rows stay empty
  // The wide form's, one per variable: the item whose answers it holds; none
  // for the session's and the audit's variables.
  std::vector<std::optional<ItemVariable>> items;
  std::vector<ColumnProfile> profiles;  // one per variable
  std::size_t rowCount = 0;
  std::size_t answers = 0;  // answers and audit entries the rows hold
  StatisticsRows rows;      // as stored, not yet repaired
};

// The clock a time variable of the session's or the audit's is on: "UTC", the
// "participant's local time" (its wall clock, the handheld's), or "" for others.
std::string ClockOf(const std::string& variable);

StatisticsExport LongStatistics(studydb::Connection& connection, const ResultFilter& filter);
// `columns` as WideColumns gives them for the study.
StatisticsExport WideStatistics(studydb::Connection& connection, const ResultFilter& filter,
                                const std::vector<ItemColumns>& columns,
                                const ItemDefinitions& definitions);

// The table a file is written from: texts repaired and, for SPSS, those too
// long cut with a flag variable beside each (named in `cuts`).
StreamedStatistics ForFile(const StatisticsExport& exported, StatisticsFormat format,
                           std::vector<CutTexts>& cuts);

}  // namespace ardeno::tools
