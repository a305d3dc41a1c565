// ardeno codebook PROGRAMFOLDER [--format html|csv] [--out FILE]: one entry per
// variable of the study's wide export, readable on paper.
#include <iostream>
#include <sstream>

#include "tools/report/report_commands.h"
#include "tools/common/program_folder_scope.h"
#include "tools/report/codebook.h"
#include "tools/report/study_statistics.h"

namespace ardeno::tools {

// Writes the codebook of one study to standard output or to a file. The arguments are checked
// before the study is opened; answers and item descriptions are then joined into the wide table,
// turned into entries and rendered in the chosen format.
int CodebookCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--format", "--out"});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("expected one PROGRAMFOLDER");
  }
  const auto format = parsed.options.find("--format");
  const std::string name = format == parsed.options.end() ? "html" : format->second;
  if (name != "html" && name != "csv") throw UsageError("--format is html or csv, not " + name);

  // Declared before the connection and so destroyed after it.
  ProgramFolderScope scope(parsed.positional[0]);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  // Notices go to standard error, which keeps them out of a codebook printed on standard output.
  StudyDescription study = DescribeStudy(connection, std::cerr);
  const std::vector<CodebookEntry> entries =
      CodebookOf(WideStatistics(ReadAnswers(connection, {}), study.items));
  // Rendered whole in memory first, so a failure up to here leaves the --out file untouched.
  std::ostringstream text;
  if (name == "html") {
    text << CodebookHtml(entries, "Codebook: " + study.label);
  } else {
    WriteCodebookCsv(text, entries);
  }
  const auto out = parsed.options.find("--out");
  if (out == parsed.options.end()) {
    std::cout << text.str();
  } else {
    ReplaceFile(out->second, text.str());
    std::cout << "wrote " << out->second << "\n";
  }
  return 0;
}

}  // namespace ardeno::tools
