// ardeno report PROGRAMFOLDER --out report.html: writes the study team's
// report page (see report_page.h).
#include <iostream>
#include <optional>

#include "platform/error.h"
#include "tools/common/program_folder_scope.h"
#include "tools/report/report_commands.h"
#include "tools/report/report_page.h"
#include "tools/report/study_results.h"
#include "tools/report/study_statistics.h"

namespace ardeno::tools {

// Checks the command line first, then opens the study database, reads the report's data, renders
// the page in memory and writes it to the --out file. A missing folder or --out throws UsageError
// before the program folder is entered. OpenStudyDatabase is passed no folder, so the scope object
// is set up before it and lasts until the return.
int ReportCommand(const Arguments& arguments) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {"--out", "--days", "--until", "--remind-after", "--title"});
  const auto out = parsed.options.find("--out");
  if (parsed.positional.size() != 1 || parsed.hasSeparator || out == parsed.options.end()) {
    throw UsageError("expected PROGRAMFOLDER and --out FILE");
  }
  const int days = NumberOption(parsed, "--days", 28, 1, 366);
  ReportOptions options;
  options.remindAfterDays = NumberOption(parsed, "--remind-after", 3, 1, 3650);
  const auto until = parsed.options.find("--until");
  // Stays empty without --until, which leaves the choice of the last day to ReadStudyReport.
  std::optional<std::string> lastDay;
  if (until != parsed.options.end()) lastDay = RequireDate("--until", until->second);
  const auto title = parsed.options.find("--title");
  if (title != parsed.options.end()) options.title = title->second;

  ProgramFolderScope scope(parsed.positional[0]);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  const std::string page = ReportPageHtml(ReadStudyReport(connection, lastDay, days), options);
  ReplaceFile(out->second, page);
  std::cout << "wrote " << out->second << "\n";
  return 0;
}

}  // namespace ardeno::tools
