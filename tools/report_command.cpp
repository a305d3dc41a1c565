// ardeno report PROGRAMFOLDER --out report.html: writes the study team's
// report page (see report_page.h).
#include <fstream>
#include <iostream>

#include "platform/error.h"
#include "tools/commands.h"
#include "tools/program_folder_scope.h"
#include "tools/report_page.h"
#include "tools/study_results.h"

namespace ardeno::tools {

namespace {

// Runs the report command: it checks the options, reads the study's figures, renders the page and
// writes it to the output file. Wrong usage throws UsageError before the database is opened.
// PositiveOption returns the fallback for an absent option and uses 0 as its mark for unusable
// text, which the range check then rejects.
int PositiveOption(const ParsedArguments& parsed, const char* name, int fallback, int most) {
  const auto found = parsed.options.find(name);
  if (found == parsed.options.end()) return fallback;
  int value = 0;
  try {
    std::size_t used = 0;
    value = std::stoi(found->second, &used);
    // stoi stops at the first character it cannot use, so "12x" gives 12 with 2 of 3 characters
    // used and is refused here.
    if (used != found->second.size()) value = 0;
  } catch (const std::exception&) {
    value = 0;
  }
  if (value < 1 || value > most) {
    throw UsageError(std::string(name) + " takes a whole number from 1 to " +
                     std::to_string(most));
  }
  return value;
}

}  // namespace

int ReportCommand(const Arguments& arguments) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {"--out", "--days", "--until", "--remind-after", "--title"});
  const auto out = parsed.options.find("--out");
  if (parsed.positional.size() != 1 || parsed.hasSeparator || out == parsed.options.end()) {
    throw UsageError("expected PROGRAMFOLDER and --out FILE");
  }
  const int days = PositiveOption(parsed, "--days", 28, 366);
  ReportOptions options;
  options.remindAfterDays = PositiveOption(parsed, "--remind-after", 3, 3650);
  const auto until = parsed.options.find("--until");
  const std::string lastDay =
      until == parsed.options.end() ? TodayUtc() : RequireDate("--until", until->second);
  const auto title = parsed.options.find("--title");
  options.title = title == parsed.options.end() ? "Study report" : title->second;

  // Locals are destroyed in reverse order, so the connection goes before the scope; keep the two
  // in this order.
  ProgramFolderScope scope(parsed.positional[0]);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  // The page is complete before the output is opened, because opening truncates it; a failed read
  // leaves an existing report alone.
  const std::string page = ReportPageHtml(ReadStudyReport(connection, lastDay, days), options);
  std::ofstream file(out->second, std::ios::binary | std::ios::trunc);
  file << page;
  // Closing flushes the buffer, so a write error may show only now; the test has to follow it.
  file.close();
  if (!file) throw Error(kErrRunTime, "cannot write " + out->second);
  std::cout << "wrote " << out->second << "\n";
  return 0;
}

}  // namespace ardeno::tools
