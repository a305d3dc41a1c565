// What the export finds it cannot write in the workbook, each named with where
// it is: the export writes nothing while any stands.
#pragma once

#include <string>
#include <vector>

namespace ardeno::tools {

using ExportProblems = std::vector<std::string>;

// "questionnaire "Morning", item "M3": " and the like, before a problem's text.
std::string InQuestionnaire(const std::string& questionnaire);
std::string InItem(const std::string& questionnaire, const std::string& item);

// Throws ardeno::Error listing every problem, when there is one.
void RefuseWithProblems(const ExportProblems& problems);

}  // namespace ardeno::tools
