// The formats `ardeno results` and `ardeno codebook` write, in one registry:
// each format by name with its writer of the answers, of the codebook, or of
// both. A new format is a writer and an entry in export_formats.cpp.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "studydb/connection.h"
#include "tools/report/codebook.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

// What `ardeno results` writes: the answers the filter picks, in the long or the wide form.
struct AnswersToExport {
  studydb::Connection& connection;
  const ResultFilter& filter;
  bool wide = false;
  bool raw = false;  // delimited cells as stored, with no guard against formulas
};

// What `ardeno codebook` writes.
struct CodebookToExport {
  const std::vector<CodebookEntry>& entries;
  const std::string& title;
};

struct ExportFormat {
  std::string_view name;
  bool fileOnly = false;  // binary: written to --out, never to standard output
  // Returns how many answers and audit entries it wrote.
  std::size_t (*writeAnswers)(const AnswersToExport& answers, std::ostream& out) = nullptr;
  void (*writeCodebook)(const CodebookToExport& codebook, std::ostream& out) = nullptr;
};

enum class ExportOf { Answers, Codebook };

// The formats that write `what`, for a usage: "csv|tsv|sav|dta".
std::string ExportFormatChoices(ExportOf what);

// The format of that name that writes `what`. Throws UsageError for any other
// name, and for a format that writes only files when the command has no --out.
const ExportFormat& ChosenExportFormat(ExportOf what, const std::string& name, bool toFile);

}  // namespace ardeno::tools
