// The readers of the survey, choices and alarms sheets, each adding to the
// study what its sheet says and to the problems what is wrong there.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/study/study_definition.h"
#include "tools/study/workbook.h"
#include "tools/study/workbook_problems.h"

namespace ardeno::tools {

// A choice with the place of its row, for problems found where a list is used.
struct ListedChoice {
  ChoiceAnswer answer;
  WorkbookPlace next;  // the choice's next cell
};

using ChoiceLists = std::map<std::string, std::vector<ListedChoice>>;

ChoiceLists ReadChoices(const Workbook& workbook, WorkbookProblems& problems);

// The items of the study's questionnaires, their first items and the
// references of every next item checked.
void ReadSurvey(const Workbook& workbook, const ChoiceLists& lists, StudyDefinition& study,
                WorkbookProblems& problems);

// The questionnaires' alarms; participants and questionnaires named are checked.
void ReadAlarms(const Workbook& workbook, StudyDefinition& study, WorkbookProblems& problems);

}  // namespace ardeno::tools
