// The survey and choices sheets: the items of each questionnaire, their
// answers and where each answer leads.
#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "tools/study/study_sheet_readers.h"
#include "tools/study/workbook_sheet_rows.h"

namespace ardeno::tools {

namespace {

// The workbook's words for the protocol's question types.
struct SurveyType {
  // The first word of the type cell, compared exactly and with case.
  std::string_view word;
  QuestionType type;
  // Whether a list name has to follow the word.
  bool takesList;
  // This and showsTime tell apart the three words that share QuestionType::DateTime.
  bool showsDate;
  bool showsTime;
};

// The survey export writes these same words, so a word changed or added here has to be changed
// there too, or an exported workbook no longer reads back.
constexpr SurveyType kSurveyTypes[] = {
    {"note", QuestionType::Instruction, false, false, false},
    {"select_one", QuestionType::Choice, true, false, false},
    {"binary", QuestionType::Binary, true, false, false},
    {"scale", QuestionType::IntResponse, false, false, false},
    {"integer", QuestionType::FreeFormInt, false, false, false},
    {"range", QuestionType::Analog, false, false, false},
    {"date", QuestionType::DateTime, false, true, false},
    {"time", QuestionType::DateTime, false, false, true},
    {"datetime", QuestionType::DateTime, false, true, true},
    {"text", QuestionType::FreeForm, false, false, false},
    {"end", QuestionType::End, false, false, false},
};

// The views point at string literals of the constant table, so they stay valid after the vector is
// gone.
std::vector<std::string_view> SurveyTypeWords() {
  std::vector<std::string_view> words;
  for (const SurveyType& type : kSurveyTypes) words.push_back(type.word);
  return words;
}

// from_chars ignores the locale and skips no blanks, so the decimal sign is always a point. The
// end must be reached: "12a" stops at the a and is refused.
bool IsNumber(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// An item's next item, with the cell that names it, checked once every item is known.
struct NextReference {
  // The cell to blame, which may lie in the choices sheet when a choice names the item.
  WorkbookPlace place;
  // An index into the study's questionnaires.
  std::size_t questionnaire;
  std::string item;
};

// Shared by the readers of all rows. They add items to the study and collect references and first
// marks, which ReadSurvey judges once the last row is read.
struct SurveyReading {
  StudyDefinition& study;
  const ChoiceLists& lists;
  WorkbookProblems& problems;
  std::vector<NextReference> references;
  // The cells that say yes in first. It must have one entry per questionnaire before the first
  // item is read, since ReadItem indexes it directly.
  std::vector<std::vector<WorkbookPlace>> firstRows;  // per questionnaire

  // An empty name is dropped without a problem; whether an item may lead nowhere is decided by the
  // callers.
  void Refer(WorkbookPlace place, std::size_t questionnaire, const std::string& item) {
    if (!item.empty()) references.push_back({std::move(place), questionnaire, item});
  }
};

// "LOWER..UPPER ITEM; ...".
std::vector<ValueRoute> ReadRanges(const SheetRow& row, std::size_t questionnaire,
                                   SurveyReading& reading) {
  // "0..29 M4; 30..100 M5" gives two routes, 0 to 29 leading to M4 and 30 to 100 leading to M5. A
  // part that is refused is left out and the others are kept.
  std::vector<ValueRoute> routes;
  std::stringstream parts(row.Text("ranges"));
  std::string part;
  while (std::getline(parts, part, ';')) {
    std::stringstream words(part);
    std::string bounds, next, extra;
    // Words that are not there leave their strings empty, and a third word lands in extra. "0 ..
    // 29 M4" is therefore refused, as its bounds would be "0" alone.
    words >> bounds >> next >> extra;
    // Lets a trailing ';' or a doubled one pass.
    if (bounds.empty() && next.empty()) continue;
    // The first double point divides the bounds, so "1.5..2.5" gives 1.5 and 2.5.
    const auto dots = bounds.find("..");
    ValueRoute route;
    if (dots != std::string::npos) {
      route = {bounds.substr(0, dots), bounds.substr(dots + 2), next};
    }
    if (dots == std::string::npos || !IsNumber(route.lower) || !IsNumber(route.upper) ||
        next.empty() || !extra.empty()) {
      row.Problem("ranges", "\"" + part + "\" is not LOWER..UPPER ITEM",
                  "write each range as 0..29 M4, separated by ;");
      continue;
    }
    // Has to come before the route is moved away in the next step.
    reading.Refer(row.Place("ranges"), questionnaire, route.next);
    routes.push_back(std::move(route));
  }
  return routes;
}

// The bounds are checked as numbers but kept as the text of the cells.
void ReadBounds(const SheetRow& row, const SurveyType& type, SurveyItem& item) {
  item.lower = row.Required("lower", "write the lowest answer");
  item.upper = row.Required("upper", "write the highest answer");
  // The first element spells out std::pair so that the list's type can be deduced; the second is
  // converted to it. The pointers give access to the item's own strings without copying them.
  for (const auto& [column, value] : {std::pair{"lower", &item.lower}, {"upper", &item.upper}}) {
    if (!value->empty() && !IsNumber(*value)) {
      row.Problem(column, "\"" + *value + "\" is not a number", "write a number");
    }
  }
  // The integer type has no end labels, so its label cells are not read.
  if (type.type != QuestionType::FreeFormInt) {
    item.lowerLabel = row.Text("lower_label");
    item.upperLabel = row.Text("upper_label");
  }
  if (type.type == QuestionType::Analog) {
    item.step = row.Required("step", "write the slider's step, as 1");
    if (!item.step.empty() && !IsNumber(item.step)) {
      row.Problem("step", "\"" + item.step + "\" is not a number", "write a number");
    }
  }
}

// Relies on the item's next and allowDontKnow being set already.
void ReadDontKnow(const SheetRow& row, const SurveyType& type, std::size_t questionnaire,
                  SurveyItem& item, SurveyReading& reading) {
  DontKnowAnswer answer{row.Text("dont_know_value"), row.Text("dont_know_label"),
                        row.Text("dont_know_next")};
  // One filled cell of the three is enough to count as an answer.
  if (answer.value.empty() && answer.label.empty() && answer.next.empty()) return;
  // A select_one item marks its don't-know answer in its list instead, which the problem's advice
  // points to.
  const bool takesOne = type.type == QuestionType::IntResponse ||
                        type.type == QuestionType::Analog || type.type == QuestionType::Binary;
  if (!takesOne) {
    row.Problem("dont_know_label", "a " + std::string(type.word) +
                                       " item takes no don't-know answer of these columns",
                "leave the dont_know columns empty" +
                    std::string(type.type == QuestionType::Choice
                                    ? ", and mark the list's don't-know choice in choices"
                                    : ""));
    // The answer is dropped, so its next item is not checked either.
    return;
  }
  if (!item.allowDontKnow) {
    row.Problem("allow_dont_know", "the item has a don't-know answer but does not offer it",
                "write yes, or leave the dont_know columns empty");
  }
  // With dont_know_next empty and next M7, the answer leads to M7. An item routed by ranges alone
  // has no next to fall back on and has to fill dont_know_next.
  if (answer.next.empty()) answer.next = item.next;
  if (answer.next.empty()) {
    row.Problem("dont_know_next", "the don't-know answer leads nowhere",
                "name the item that follows it, here or in next");
  }
  // The cell is read again because answer.next may have been filled from the item by now; the
  // place has to be the cell the name came from.
  reading.Refer(row.Place(row.Text("dont_know_next").empty() ? "next" : "dont_know_next"),
                questionnaire, answer.next);
  item.dontKnow = std::move(answer);
}

// Copies the list's choices into the item, so several items can share one list. Needs the item's
// next and allowDontKnow set before the call.
void ReadList(const SheetRow& row, const SurveyType& type, const std::string& listName,
              std::size_t questionnaire, SurveyItem& item, SurveyReading& reading) {
  const auto list = reading.lists.find(listName);
  if (listName.empty() || list == reading.lists.end()) {
    std::vector<std::string_view> names;
    for (const auto& [name, choices] : reading.lists) names.push_back(name);
    row.Problem("type", listName.empty() ? "the type names no list"
                                         : "no list \"" + listName + "\" in choices",
                names.empty() ? "write the list's choices in the choices sheet"
                              : "name a list of choices, as " + NearestName(listName, names));
    // The item stays without choices, and its answers are not judged further.
    return;
  }
  std::size_t answers = 0;
  for (const ListedChoice& choice : list->second) {
    // A copy, because an empty next is filled from this item and another item using the list may
    // lead elsewhere.
    ChoiceAnswer answer = choice.answer;
    if (answer.dontKnow && type.type == QuestionType::Binary) {
      row.Problem("type", "a binary item's list has a don't-know choice",
                  "give the don't-know answer in the dont_know columns instead");
    }
    if (answer.dontKnow && !item.allowDontKnow) {
      row.Problem("allow_dont_know", "the list has a don't-know choice the item does not offer",
                  "write yes");
    }
    // Don't-know choices are not counted: a list of 1, 2 and a marked 9 has two answers.
    if (!answer.dontKnow) ++answers;
    // Chosen before the next line fills answer.next. A choice without a next of its own is blamed
    // on the item's next cell, otherwise on the choice's cell in the choices sheet.
    WorkbookPlace place = answer.next.empty() ? row.Place("next") : choice.next;
    if (answer.next.empty()) answer.next = item.next;
    if (answer.next.empty()) {
      row.Problem("next", "the answer " + answer.value + " of list " + listName +
                              " leads nowhere",
                  "name the item that follows it, here or in the choice's next");
    }
    reading.Refer(std::move(place), questionnaire, answer.next);
    item.choices.push_back(std::move(answer));
  }
  if (type.type == QuestionType::Binary && answers != 2) {
    row.Problem("type", "a binary item needs a list of two choices; " + listName + " has " +
                            std::to_string(answers),
                "give the list two choices, or use select_one");
  }
}

// Reads the cells that need no questionnaire first, so that a row with an unknown one still has
// its other problems reported. What depends on the type follows, and the item joins its
// questionnaire last.
void ReadItem(const SheetRow& row, SurveyReading& reading) {
  const std::string questionnaireName =
      row.Required("questionnaire", "name the questionnaire the item belongs to");
  auto& questionnaires = reading.study.questionnaires;
  // The match is exact, with case, although the questionnaires sheet refuses names that differ
  // only in case.
  const auto owner =
      std::find_if(questionnaires.begin(), questionnaires.end(),
                   [&](const StudyQuestionnaire& q) { return q.name == questionnaireName; });
  // An empty name is not looked up again here, as Required has already been asked for it.
  if (!questionnaireName.empty() && owner == questionnaires.end()) {
    std::vector<std::string_view> names;
    for (const StudyQuestionnaire& q : questionnaires) names.push_back(q.name);
    row.Problem("questionnaire", "no questionnaire \"" + questionnaireName + "\"",
                names.empty() ? "add it to the questionnaires sheet"
                              : "name one of the questionnaires sheet, as " +
                                    NearestName(questionnaireName, names));
  }
  SurveyItem item;
  item.code = row.Required("name", "write the item code, as M1");
  item.label = row.Required("label", "write what the participant reads");
  item.allowDontKnow = row.YesNo("allow_dont_know", false);
  item.allowGoBack = row.YesNo("allow_go_back", false);
  item.next = row.Text("next");
  const bool first = row.YesNo("first", false);

  const std::string typeText = row.Required("type", "write the item's type, as select_one LIST");
  std::stringstream typeWords(typeText);
  std::string word, listName, extra;
  typeWords >> word >> listName >> extra;
  // Stays at the end of the table for an unknown word, which the later steps test for.
  const auto type = std::find_if(std::begin(kSurveyTypes), std::end(kSurveyTypes),
                                 [&](const SurveyType& known) { return known.word == word; });
  // Answered on its own, since the nearest known word would not tell that several answers cannot
  // be picked.
  if (word == "select_multiple") {
    row.Problem("type", "there is no multiple choice on the handheld",
                "use select_one, or one binary item per answer");
  } else if (!typeText.empty() && type == std::end(kSurveyTypes)) {
    row.Problem("type", "no type \"" + word + "\"",
                "use one of the types, as " + NearestName(word, SurveyTypeWords()));
  } else if (type != std::end(kSurveyTypes) &&
             (type->takesList ? !extra.empty() : !listName.empty())) {
    // Refuses "select_one L1 L2" and "note L1". A bare "select_one" passes here and is reported by
    // ReadList.
    row.Problem("type", "\"" + typeText + "\" has words the type does not take",
                type->takesList ? "write the type and one list name" : "write the type alone");
  }
  // Without an owner there is no index to file references under and no list to add the item to, so
  // the row ends here.
  if (owner == questionnaires.end()) return;
  const auto index = static_cast<std::size_t>(owner - questionnaires.begin());
  // Only the items of the same questionnaire are compared, so M1 may occur once in each.
  if (std::any_of(owner->items.begin(), owner->items.end(),
                  [&](const SurveyItem& earlier) { return earlier.code == item.code; })) {
    row.Problem("name", "a second item " + item.code + " in " + owner->name,
                "give each item of a questionnaire a code of its own");
  }
  // An item of a type not known still counts as named, so that no next item
  // referring to it is a second problem.
  if (type == std::end(kSurveyTypes)) {
    owner->items.push_back(std::move(item));
    return;
  }
  item.type = type->type;
  item.showsDate = type->showsDate;
  item.showsTime = type->showsTime;
  const bool numeric = item.type == QuestionType::IntResponse ||
                       item.type == QuestionType::FreeFormInt || item.type == QuestionType::Analog;
  // The ranges have to be read before the check of next below, which depends on whether there are
  // routes.
  if (numeric) {
    ReadBounds(row, *type, item);
    item.routes = ReadRanges(row, index, reading);
  }
  // An end item leads nowhere, list items are judged answer by answer in ReadList, and a number
  // with routes is led by them. A scale with "0..29 M4" thus needs no next, but one whose ranges
  // were all refused does.
  const bool needsNext = item.type != QuestionType::End && !type->takesList &&
                         !(numeric && !item.routes.empty());
  if (needsNext && item.next.empty()) {
    row.Problem("next", "the item leads nowhere", "name the item that follows it");
  }
  if (item.type == QuestionType::End && !item.next.empty()) {
    row.Problem("next", "an end item is the last screen", "leave next empty");
  }
  // A next that is filled is checked even where it is not needed, as beside ranges.
  reading.Refer(row.Place("next"), index, item.next);
  ReadDontKnow(row, *type, index, item, reading);
  if (type->takesList) ReadList(row, *type, listName, index, item, reading);
  if (first) {
    // Every mark is kept so that ReadSurvey can report the surplus ones; firstItem holds the last
    // one read until then.
    reading.firstRows[index].push_back(row.Place("first"));
    owner->firstItem = item.code;
  }
  // The item is moved from here, so everything that uses it, firstItem included, has to come
  // before.
  owner->items.push_back(std::move(item));
}

}  // namespace

// Rows of one list need not stand together; they are gathered by list name in sheet order.
ChoiceLists ReadChoices(const Workbook& workbook, WorkbookProblems& problems) {
  const SheetRows sheet(workbook, "choices", false, problems);
  ChoiceLists lists;
  for (const SheetRow& row : sheet.Rows()) {
    const std::string list = row.Required("list_name", "name the list the choice belongs to");
    // The cells are read before the list name is tested, so a row without one still has its other
    // gaps reported. The place of next is kept for references checked much later.
    ListedChoice choice{{row.Required("name", "write the answer code, as 1"),
                         row.Required("label", "write what the participant reads"),
                         row.Text("next"), row.YesNo("dont_know", false)},
                        row.Place("next")};
    if (list.empty()) continue;
    // Creates the list at its first row.
    std::vector<ListedChoice>& choices = lists[list];
    // Codes are compared as text, so 1 and 01 are two answers.
    if (std::any_of(choices.begin(), choices.end(), [&](const ListedChoice& earlier) {
          return earlier.answer.value == choice.answer.value;
        })) {
      row.Problem("name", "a second answer " + choice.answer.value + " in list " + list,
                  "give each choice of a list a code of its own");
    }
    if (choice.answer.dontKnow &&
        std::any_of(choices.begin(), choices.end(),
                    [](const ListedChoice& earlier) { return earlier.answer.dontKnow; })) {
      row.Problem("dont_know", "a second don't-know choice in list " + list,
                  "mark one choice of the list");
    }
    // A repeated choice is added all the same; the problem already keeps the study from being
    // used.
    choices.push_back(std::move(choice));
  }
  return lists;
}

// Works in two passes, since an item may lead to one further down the sheet: the rows are read
// first, then the references and the first marks are checked against the finished items.
void ReadSurvey(const Workbook& workbook, const ChoiceLists& lists, StudyDefinition& study,
                WorkbookProblems& problems) {
  const SheetRows sheet(workbook, "survey", true, problems);
  SurveyReading reading{study, lists, problems, {}, {}};
  // The questionnaires have to be read before this, and none may be added while the rows are read,
  // as the indexes and sizes rest on them.
  reading.firstRows.resize(study.questionnaires.size());
  for (const SheetRow& row : sheet.Rows()) ReadItem(row, reading);
  for (const NextReference& reference : reading.references) {
    // A next item is looked for in its own questionnaire only; the same code in another one does
    // not count.
    const StudyQuestionnaire& questionnaire = study.questionnaires[reference.questionnaire];
    const bool known =
        std::any_of(questionnaire.items.begin(), questionnaire.items.end(),
                    [&](const SurveyItem& item) { return item.code == reference.item; });
    if (!known) {
      std::vector<std::string_view> codes;
      for (const SurveyItem& item : questionnaire.items) codes.push_back(item.code);
      // A wrong next in a shared list is reported once for each item that uses the list, as each
      // may belong to another questionnaire.
      problems.push_back({reference.place,
                          "no item " + reference.item + " in " + questionnaire.name,
                          "name an item of " + questionnaire.name +
                              (codes.empty() ? "" : ", as " + NearestName(reference.item, codes))});
    }
  }
  for (std::size_t index = 0; index < study.questionnaires.size(); ++index) {
    const StudyQuestionnaire& questionnaire = study.questionnaires[index];
    const auto& firsts = reading.firstRows[index];
    if (firsts.empty()) {
      // No single row is to blame, so the place names the column and leaves the row at 0.
      problems.push_back({{"survey", 0, "first"},
                          "no first item of " + questionnaire.name +
                              (questionnaire.items.empty() ? " (it has no items)" : ""),
                          "write yes in first on the item " + questionnaire.name +
                              " starts with"});
    }
    // The first mark is let stand and each later one is reported, so three marks give two
    // problems.
    for (std::size_t extra = 1; extra < firsts.size(); ++extra) {
      problems.push_back({firsts[extra], "a second first item of " + questionnaire.name,
                          "write yes on one item of the questionnaire"});
    }
  }
}

}  // namespace ardeno::tools
