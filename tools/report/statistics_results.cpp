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

// Takes the picked answers from the database to the bytes of a file: it describes the study,
// builds the long or the wide table and streams that in the chosen format. Notes on repaired and
// cut texts go to standard error, which keeps them out of `out`.
std::size_t WriteAnswerStatistics(studydb::Connection& connection, const ResultFilter& filter,
                                  bool wide, StatisticsFormat format, std::ostream& out) {
  StudyDescription study = DescribeStudy(connection, std::cerr);
  StatisticsExport exported =
      wide ? WideStatistics(connection, filter,
                            WideColumns(connection, ProtocolItemOrder(connection)), study.items)
           : LongStatistics(connection, filter);
  exported.table.fileLabel = study.label;
  for (std::size_t column = 0; column < exported.profiles.size(); ++column) {
    if (exported.profiles[column].repairs.Any()) {
      std::cerr << "ardeno: " << exported.table.variables[column].name << ": "
                << RepairNote(exported.profiles[column].repairs) << "\n";
    }
  }
  std::vector<CutTexts> cuts;
  // The cuts are known from the counts of the first reading, so their notes can be printed before
  // a row is written. WriteStatisticsFile then gets the rows by a second run of the query.
  const StreamedStatistics streamed = ForFile(exported, format, cuts);
  for (const CutTexts& cut : cuts) std::cerr << "ardeno: " << CutNote(cut) << "\n";
  WriteStatisticsFile(streamed, format, out);
  return exported.answers;
}

}  // namespace ardeno::tools
