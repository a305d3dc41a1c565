// The check of a whole study workbook and the study it describes: every
// problem of every sheet is found before anything is written.
#pragma once

#include "tools/study/study_definition.h"
#include "tools/study/workbook.h"
#include "tools/study/workbook_problems.h"

namespace ardeno::tools {

// The study of the workbook; `problems` holds what is wrong, and the study is
// to be used only when it stays empty. Sync ids left empty are made from the names.
StudyDefinition ReadStudyWorkbook(const Workbook& workbook, WorkbookProblems& problems);

}  // namespace ardeno::tools
