// The codebook of a study's export: one entry per variable of the wide form,
// with its name (and the column it renames), item, question, questionnaire, type,
// response codes with labels, missing codes, how many answers it holds, the time
// zone its times are on and what the statistics files change in its texts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/report/statistics_export.h"

namespace ardeno::tools {

struct CodebookEntry {
  std::string name, item, questionnaire, question, type;
  std::string renamedFrom;  // the column of `ardeno results --wide`, when renamed
  std::vector<ValueLabel> codes;     // response codes with their labels
  std::vector<ValueLabel> missing;   // codes declared missing, with their labels
  std::size_t answers = 0;           // values the study holds
  std::size_t missingAnswers = 0;    // of those, how many are a missing code
  std::string timeZone;  // "UTC", the participants' zones of a local time, or ""
  std::string notes;     // texts repaired or cut in the statistics files
};

std::vector<CodebookEntry> CodebookOf(const StatisticsExport& wide);

// A page that reads on paper: no script, no outside resources.
std::string CodebookHtml(const std::vector<CodebookEntry>& entries, const std::string& title);

void WriteCodebookCsv(std::ostream& out, const std::vector<CodebookEntry>& entries);

}  // namespace ardeno::tools
