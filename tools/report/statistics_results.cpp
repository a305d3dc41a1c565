// The answers of a study through the statistics table into a file.
#include "tools/report/statistics_results.h"

#include <iostream>
#include <sstream>

#include "tools/report/statistics_export.h"
#include "tools/report/study_statistics.h"

namespace ardeno::tools {

// Turns answer rows into a statistics file: the study's description supplies item definitions and
// the file label, the rows become a long or wide table, and the encoded bytes replace the target.
// An unknown format name gives nullopt, which the caller has to handle.
std::optional<StatisticsFormat> StatisticsFormatNamed(const std::string& name) {
  if (name == "sav") return StatisticsFormat::Sav;
  if (name == "dta") return StatisticsFormat::Dta;
  return std::nullopt;
}

void ExportStatistics(studydb::Connection& connection, const std::vector<AnswerRow>& answers,
                      bool wide, StatisticsFormat format, const std::string& path) {
  StudyDescription study = DescribeStudy(connection, std::cerr);
  StatisticsExport exported = wide ? WideStatistics(answers, study.items) : LongStatistics(answers);
  exported.table.fileLabel = study.label;
  // Encoding finishes in memory before the target is touched, so a throwing writer leaves the old
  // file as it was.
  std::ostringstream bytes;
  WriteStatisticsFile(exported.table, format, bytes);
  ReplaceFile(path, bytes.str());
}

}  // namespace ardeno::tools
