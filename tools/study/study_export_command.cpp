// ardeno study export [--study FOLDER] --out FILE: the study of a study folder
// (its database, either kind, and its protocol document) as a .xlsx workbook or
// a folder of CSV files.
#include "tools/study/study_export_command.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/environment.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/shell_words.h"
#include "platform/study_folder.h"
#include "tools/common/program_folder_scope.h"
#include "tools/study/study_export.h"
#include "tools/study/workbook_writers.h"

namespace ardeno::tools {

namespace {

// Without --study the toolbox's own study folder serves, never the installed programs'.
void RefuseInstalledFolder() {
  const char* named = std::getenv(platform::kStudyFolderVariable);
  if (named && *named) return;
  const std::string own = platform::files().ExecutableFolder();
  if (!platform::HoldsInstalledPrograms(own)) return;
  throw Error(kErrRunTime, "no study folder was named, and " + own +
                               " holds the installed programs. Fix: ardeno study export "
                               "--study STUDYFOLDER --out FILE");
}

std::size_t RowsOf(const Workbook& workbook, std::size_t sheet) {
  return workbook.sheets.at(sheet).rows.size() - 1;
}

}  // namespace

int StudyExportCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--out", "--study"});
  const auto out = parsed.options.find("--out");
  if (!parsed.positional.empty() || parsed.hasSeparator || out == parsed.options.end()) {
    throw UsageError("expected --out FILE");
  }
  std::optional<ProgramFolderScope> scope;
  if (const auto study = parsed.options.find("--study"); study != parsed.options.end()) {
    std::error_code error;
    if (!std::filesystem::is_directory(study->second, error)) {
      throw Error(kErrRunTime, "the study folder " + study->second +
                                   " is not a folder (ardeno init " +
                                   platform::ShellWord(study->second) + " makes one)");
    }
    scope.emplace(study->second);
  } else {
    RefuseInstalledFolder();
  }
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  const Workbook workbook = ExportStudy(connection);
  WriteWorkbook(workbook, out->second);
  std::cout << "wrote " << out->second << ": " << RowsOf(workbook, 1) << " questionnaires, "
            << RowsOf(workbook, 2) << " items, " << RowsOf(workbook, 5) << " participants\n";
  return 0;
}

}  // namespace ardeno::tools
