// ardeno codebook PROGRAMFOLDER [--format html|csv] [--out FILE]: one entry per
// variable of the study's wide export, readable on paper.
#include <iostream>
#include <sstream>

#include "tools/report/report_commands.h"
#include "tools/common/program_folder_scope.h"
#include "tools/report/codebook.h"
#include "tools/report/export_formats.h"
#include "tools/report/protocol_item_order.h"
#include "tools/report/result_tables.h"
#include "tools/report/study_statistics.h"

namespace ardeno::tools {

// Settles the command line and the format first, so that a wrong call fails before the study
// database is opened. It then gathers the statistics of the wide form and turns them into entries,
// which the chosen format writes into memory. Output begins only when the whole text exists, so a
// writer that throws leaves standard output and the file of --out as they were.
int CodebookCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--format", "--out"});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("expected one PROGRAMFOLDER");
  }
  const auto named = parsed.options.find("--format");
  const auto out = parsed.options.find("--out");
  const ExportFormat& format =
      ChosenExportFormat(ExportOf::Codebook,
                         named == parsed.options.end() ? "html" : named->second,
                         out != parsed.options.end());

  ProgramFolderScope scope(parsed.positional[0]);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  StudyDescription study = DescribeStudy(connection, std::cerr);
  // The filter stays empty, so the entries count the answers of the whole study.
  const std::vector<CodebookEntry> entries = CodebookOf(
      WideStatistics(connection, {}, WideColumns(connection, ProtocolItemOrder(connection)),
                     study.items));
  std::ostringstream text;
  // The struct passed here holds references only, and the title is a temporary that ends with this
  // call, so a writer must not keep either.
  format.writeCodebook({entries, "Codebook: " + study.label}, text);
  if (out == parsed.options.end()) {
    std::cout << text.str();
  } else {
    ReplaceFile(out->second, text.str());
    std::cout << "wrote " << out->second << "\n";
  }
  return 0;
}

}  // namespace ardeno::tools
