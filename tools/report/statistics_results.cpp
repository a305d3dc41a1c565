// The answers of a study through the statistics table into a file's bytes.
#include "tools/report/statistics_results.h"

#include <iostream>

#include "tools/report/protocol_item_order.h"
#include "tools/report/result_tables.h"
#include "tools/report/statistics_export.h"
#include "tools/report/study_statistics.h"
#include "tools/statistics/long_texts.h"
#include "tools/statistics/text_repair.h"

namespace ardeno::tools {

std::size_t WriteAnswerStatistics(studydb::Connection& connection, const ResultFilter& filter,
                                  bool wide, StatisticsFormat format, std::ostream& out) {
  const std::vector<AnswerRow> answers = ReadAnswers(connection, filter);
  StudyDescription study = DescribeStudy(connection, std::cerr);
  StatisticsExport exported =
      wide ? WideStatistics(answers, WideColumns(connection, ProtocolItemOrder(connection)),
                            study.items)
           : LongStatistics(answers);
  exported.table.fileLabel = study.label;
  const std::vector<TextRepairs> repairs = RepairTexts(exported.table);
  for (std::size_t column = 0; column < repairs.size(); ++column) {
    if (repairs[column].Any()) {
      std::cerr << "ardeno: " << exported.table.variables[column].name << ": "
                << RepairNote(repairs[column]) << "\n";
    }
  }
  if (format == StatisticsFormat::Sav) {
    for (const CutTexts& cut : CutTextsForSpss(exported.table)) {
      std::cerr << "ardeno: " << CutNote(cut) << "\n";
    }
  }
  WriteStatisticsFile(exported.table, format, out);
  return answers.size();
}

}  // namespace ardeno::tools
