// The survey and choices sheets of a study workbook, from the items of a
// protocol document's questionnaires: each item's type, routing, bounds and
// don't-know answer, and a list of choices per item that has answers to pick.
#pragma once

#include <set>
#include <string>

#include <pugixml.hpp>

#include "tools/study/export_problems.h"
#include "tools/study/workbook.h"

namespace ardeno::tools {

class SurveyExport {
 public:
  SurveyExport(WorkbookSheet& survey, WorkbookSheet& choices, ExportProblems& problems)
      : survey_(survey), choices_(choices), problems_(problems) {}

  // Adds a row per item of the questionnaire (its first <items>), in order;
  // `firstItem` is the item its alert starts with.
  void AddQuestionnaire(pugi::xml_node questionnaire, const std::string& name,
                        const std::string& firstItem);

 private:
  // A list name of its own for the item's choices: the item code, made safe to
  // follow "select_one " and told apart from the lists before it.
  std::string NewListName(const std::string& itemCode);

  WorkbookSheet& survey_;
  WorkbookSheet& choices_;
  ExportProblems& problems_;
  std::set<std::string> listNames_;
};

}  // namespace ardeno::tools
