// The export's problems, named and listed.
#include "tools/study/export_problems.h"

#include "platform/error.h"

namespace ardeno::tools {

std::string InQuestionnaire(const std::string& questionnaire) {
  return "questionnaire \"" + questionnaire + "\": ";
}

std::string InItem(const std::string& questionnaire, const std::string& item) {
  return "questionnaire \"" + questionnaire + "\", item \"" + item + "\": ";
}

// Returns normally for an empty list, so it can be called without a check. It must run before
// anything is written, because its message says that nothing was.
void RefuseWithProblems(const ExportProblems& problems) {
  if (problems.empty()) return;
  std::string text = "the study cannot be written as a workbook, nothing was written:";
  for (const std::string& problem : problems) text += "\n  " + problem;
  throw Error(kErrRunTime, text);
}

}  // namespace ardeno::tools
