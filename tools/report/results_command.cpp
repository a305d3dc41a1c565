// ardeno results PROGRAMFOLDER: the study's answers as CSV or tab-separated
// rows, one per answer or audit entry (long form) or one per session with a
// column per item occurrence (wide form), or as an SPSS or Stata file. Nothing
// stored is left out. With --audit-trail, the trail of changes to stored data.
#include <iostream>

#include "tools/command_line.h"
#include "tools/common/program_folder_scope.h"
#include "tools/report/audit_trail_export.h"
#include "tools/report/export_formats.h"
#include "tools/report/report_commands.h"
#include "tools/report/study_results.h"
#include "tools/report/study_statistics.h"

namespace ardeno::tools {

namespace {

int ExportAuditTrail(studydb::Connection& connection, const ParsedArguments& parsed,
                     const ResultFilter& filter, const ExportFormat& format,
                     const std::optional<std::string>& out) {
  if (filter.participant || filter.audit || parsed.flags.count("--wide")) {
    throw UsageError("--audit-trail takes --from, --to, --format csv|tsv, --out and --raw only");
  }
  if (format.name != "csv" && format.name != "tsv") {
    throw UsageError("--audit-trail is written as csv or tsv");
  }
  const TableFormat table = format.name == "csv" ? TableFormat::Csv : TableFormat::Tsv;
  const CellGuard guard = parsed.flags.count("--raw") ? CellGuard::Raw : CellGuard::Formulas;
  std::size_t rows = 0;
  const auto write = [&](std::ostream& text) {
    rows = WriteAuditTrail(connection, {filter.from, filter.to}, table, guard, text);
  };
  if (out) {
    ReplaceFile(*out, write);
  } else {
    write(std::cout);
    std::cout.flush();
  }
  if (rows == 0) std::cerr << "ardeno results: the audit trail records no change yet\n";
  return 0;
}

}  // namespace

int ResultsCommand(const Arguments& arguments) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {"--participant", "--from", "--to", "--format", "--out"},
                     {"--wide", "--audit", "--raw", "--audit-trail"});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("expected one PROGRAMFOLDER");
  }
  ResultFilter filter;
  const auto option = [&](const char* name) -> std::optional<std::string> {
    const auto found = parsed.options.find(name);
    if (found == parsed.options.end()) return std::nullopt;
    return found->second;
  };
  filter.participant = option("--participant");
  if (auto from = option("--from")) filter.from = RequireDate("--from", *from);
  if (auto to = option("--to")) filter.to = RequireDate("--to", *to);
  filter.audit = parsed.flags.count("--audit") > 0;
  const std::optional<std::string> out = option("--out");
  const ExportFormat& format =
      ChosenExportFormat(ExportOf::Answers, option("--format").value_or("csv"), out.has_value());
  const bool wide = parsed.flags.count("--wide") > 0;

  ProgramFolderScope scope(parsed.positional[0]);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  if (parsed.flags.count("--audit-trail")) {
    return ExportAuditTrail(connection, parsed, filter, format, out);
  }
  CheckFilter(connection, filter);
  const AnswersToExport exported{connection, filter, wide, parsed.flags.count("--raw") > 0};
  std::size_t written = 0;
  // Written as the rows come: a whole study is never held in memory.
  if (out) {
    ReplaceFile(*out, [&](std::ostream& file) { written = format.writeAnswers(exported, file); });
  } else {
    written = format.writeAnswers(exported, std::cout);
    std::cout.flush();
  }
  if (written == 0) {
    std::cerr << "ardeno results: "
              << (filter.participant || filter.from || filter.to
                      ? "the filter matches nothing: no answers are written"
                      : "the study database holds no answers yet")
              << "\n";
  }
  return 0;
}

}  // namespace ardeno::tools
