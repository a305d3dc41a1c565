// ardeno study export PROGRAMFOLDER --out FILE: the study of a study folder
// (its database, either kind, and its protocol document) as a .xlsx workbook or
// a folder of CSV files.
#include "tools/study/study_export_command.h"

#include <iostream>

#include "platform/error.h"
#include "tools/common/program_folder_scope.h"
#include "tools/study/study_export.h"
#include "tools/study/workbook_writers.h"

namespace ardeno::tools {

namespace {

std::size_t RowsOf(const Workbook& workbook, std::size_t sheet) {
  return workbook.sheets.at(sheet).rows.size() - 1;
}

}  // namespace

int StudyExportCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--out"});
  const auto out = parsed.options.find("--out");
  if (parsed.positional.size() != 1 || parsed.hasSeparator || out == parsed.options.end()) {
    throw UsageError("expected PROGRAMFOLDER --out FILE");
  }
  ProgramFolderScope scope(parsed.positional[0]);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  const Workbook workbook = ExportStudy(connection);
  WriteWorkbook(workbook, out->second);
  std::cout << "wrote " << out->second << ": " << RowsOf(workbook, 1) << " questionnaires, "
            << RowsOf(workbook, 2) << " items, " << RowsOf(workbook, 5) << " participants\n";
  return 0;
}

}  // namespace ardeno::tools
