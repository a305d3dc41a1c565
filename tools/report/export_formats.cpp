// The export formats and how each is chosen by name.
#include "tools/report/export_formats.h"

#include "tools/command_line.h"
#include "tools/report/answer_table_export.h"
#include "tools/report/delimited_table.h"
#include "tools/report/statistics_results.h"

namespace ardeno::tools {

namespace {

// Holds one fixed table of formats and answers two questions from it: which names a usage lists,
// and which entry a command line means. Both go through FormatsOf, so a name the usage does not
// show is refused as well. The writers are lambdas without captures that hand the request on to
// the shared writers; for the answers, csv and tsv differ only in their TableFormat, sav and dta
// only in their StatisticsFormat.
CellGuard GuardOf(const AnswersToExport& answers) {
  return answers.raw ? CellGuard::Raw : CellGuard::Formulas;
}

// In the order the usages list them.
constexpr ExportFormat kExportFormats[] = {
    {"html", false, nullptr,
     [](const CodebookToExport& codebook, std::ostream& out) {
       out << CodebookHtml(codebook.entries, codebook.title);
     }},
    {"csv", false,
     [](const AnswersToExport& a, std::ostream& out) {
       return WriteAnswerTable(a.connection, a.filter, a.wide, TableFormat::Csv, GuardOf(a), out);
     },
     [](const CodebookToExport& codebook, std::ostream& out) {
       WriteCodebookCsv(out, codebook.entries);
     }},
    {"tsv", false,
     [](const AnswersToExport& a, std::ostream& out) {
       return WriteAnswerTable(a.connection, a.filter, a.wide, TableFormat::Tsv, GuardOf(a), out);
     }},
    {"sav", true,
     [](const AnswersToExport& a, std::ostream& out) {
       return WriteAnswerStatistics(a.connection, a.filter, a.wide, StatisticsFormat::Sav, out);
     }},
    {"dta", true,
     [](const AnswersToExport& a, std::ostream& out) {
       return WriteAnswerStatistics(a.connection, a.filter, a.wide, StatisticsFormat::Dta, out);
     }},
};

// The pointers lead into the static table and outlive the list, which is why ChosenExportFormat
// can return a reference.
std::vector<const ExportFormat*> FormatsOf(ExportOf what) {
  std::vector<const ExportFormat*> formats;
  for (const ExportFormat& format : kExportFormats) {
    // A null writer marks a format the command cannot write, so the writer of a chosen format can
    // be called without a check.
    const bool writes = what == ExportOf::Answers ? format.writeAnswers != nullptr
                                                  : format.writeCodebook != nullptr;
    if (writes) formats.push_back(&format);
  }
  return formats;
}

}  // namespace

std::string ExportFormatChoices(ExportOf what) {
  std::string choices;
  for (const ExportFormat* format : FormatsOf(what)) {
    choices += (choices.empty() ? "" : "|") + std::string(format->name);
  }
  return choices;
}

const ExportFormat& ChosenExportFormat(ExportOf what, const std::string& name, bool toFile) {
  const std::vector<const ExportFormat*> formats = FormatsOf(what);
  for (const ExportFormat* format : formats) {
    if (format->name != name) continue;
    // Tested only once the name fits, so sav without --out gets this message and not the list of
    // names.
    if (format->fileOnly && !toFile) {
      throw UsageError("--format " + name + " writes a file: give --out FILE");
    }
    return *format;
  }
  std::string known;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // The last name follows "or": csv, tsv, sav or dta for the answers, html or csv for the
    // codebook.
    if (i > 0) known += i + 1 == formats.size() ? " or " : ", ";
    known += formats[i]->name;
  }
  throw UsageError("--format is " + known + ", not " + name);
}

}  // namespace ardeno::tools
