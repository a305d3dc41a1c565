// Items of a protocol document as rows of the survey and choices sheets.
#include "tools/study/survey_export.h"

#include <optional>
#include <vector>

#include "handheld/xml_document.h"
#include "platform/ascii_case.h"
#include "platform/text_trim.h"
#include "tools/study/workbook_rows.h"
#include "vocabulary/question_types.h"

namespace ardeno::tools {

namespace {

// One item being written: its cells so far and where its problems are named.
struct ItemRow {
  // Put in front of each message, so it has to end in whatever separates it from the text.
  std::string where;
  WorkbookCells cells;
  // A reference to the exporter's own list, so problems outlive the row.
  ExportProblems& problems;

  // The attribute's text; a missing one is a problem, and "".
  std::string Attribute(pugi::xml_node node, const char* name) {
    // pugixml gives a null attribute for a missing one, and its value() is "" and not a null
    // pointer. An attribute that is present but empty is no problem here.
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) problems.push_back(where + "<" + std::string(node.name()) + "> has no " + name);
    return attribute.value();
  }

  // The response element the type needs; a missing one is a problem.
  pugi::xml_node Response(pugi::xml_node item, const char* name) {
    // The null node returned for a missing element tests false, which is how the callers skip the
    // cells that depend on it.
    const pugi::xml_node response = item.child(name);
    if (!response) problems.push_back(where + "the item has no <" + std::string(name) + ">");
    return response;
  }

  // Appends and does not replace, so each path through an item sets a column once at most.
  void Set(std::string_view column, std::string text) {
    cells.emplace_back(column, std::move(text));
  }
};

// Takes "True" and " 1 " as well as "true". A missing attribute reads as "" and so as not marked,
// without a problem.
bool MarkedTrue(pugi::xml_node node, const char* attribute) {
  const std::string text = TrimBlanks(node.attribute(attribute).value());
  return EqualsIgnoringAsciiCase(text, "true") || text == "1";
}

// The first child marked as the don't-know answer, as the handheld's rows take it.
pugi::xml_node MarkedDontKnow(pugi::xml_node scope) {
  for (const pugi::xml_node child : scope.children()) {
    if (MarkedTrue(child, "isdontknow")) return child;
  }
  // A null node, which SetDontKnow takes as no such answer.
  return {};
}

// Only a missing nextitem is reported; a missing value becomes an empty cell.
void SetDontKnow(ItemRow& row, pugi::xml_node dontKnow) {
  if (!dontKnow) return;
  row.Set("dont_know_value", dontKnow.attribute("value").value());
  row.Set("dont_know_label", NodeText(dontKnow));
  row.Set("dont_know_next", row.Attribute(dontKnow, "nextitem"));
}

// Bounds, and the routing by value: one range over the whole scale is the
// item's next, anything else its ranges.
void SetBoundsAndRanges(ItemRow& row, pugi::xml_node response, const char* rangeName) {
  // Bounds are compared as text, not as numbers: a scale 0 to 10 with the one range 0 to 10
  // leading to M4 gives next M4, but a range written 0.0 to 10 would go to the ranges column.
  // Ranges 0 to 4 for M2 and 5 to 10 for M3 give "0..4 M2; 5..10 M3".
  const std::string lower = row.Attribute(response, "lower");
  const std::string upper = row.Attribute(response, "upper");
  row.Set("lower", lower);
  row.Set("upper", upper);
  const std::vector<pugi::xml_node> ranges = ElementsByName(response, rangeName);
  if (ranges.size() == 1 && ranges[0].attribute("lower").value() == lower &&
      ranges[0].attribute("upper").value() == upper) {
    row.Set("next", row.Attribute(ranges[0], "nextitem"));
    return;
  }
  std::string text;
  for (const pugi::xml_node range : ranges) {
    const std::string next = row.Attribute(range, "nextitem");
    // The survey reader splits this column at ';' and then at blanks, so a code such as "M 4"
    // would come back as two words.
    if (next.find_first_of(" ;") != std::string::npos) {
      row.problems.push_back(row.where + "the range's next item \"" + next +
                             "\" holds a blank or a ';', which the ranges column cannot hold");
    }
    text += (text.empty() ? "" : "; ") + row.Attribute(range, "lower") + ".." +
            row.Attribute(range, "upper") + " " + next;
  }
  row.Set("ranges", text);
}

// One row of the choices sheet to be. The next item is held here until it is known whether all
// answers share it.
struct Choice {
  std::string value, label, next;
  bool dontKnow = false;
};

}  // namespace

// Other bytes than ASCII letters, digits, '_', '-' and '.' become '_', so "M 1" gives M_1 and a
// letter of two UTF-8 bytes gives two underscores. The names taken are kept for the whole export:
// item M1 in two questionnaires gives the lists M1 and M1_2.
std::string SurveyExport::NewListName(const std::string& itemCode) {
  std::string base;
  for (const char c : itemCode) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    base += plain ? c : '_';
  }
  if (base.empty()) base = "list";
  std::string name = base;
  // The first clash gets _2, and a number whose name is itself taken is passed over.
  for (int n = 2; listNames_.contains(name); ++n) name = base + "_" + std::to_string(n);
  listNames_.insert(name);
  return name;
}

// An item with problems still gets its row, unless its type is unknown; the export goes on so that
// all problems are gathered. Call it once per questionnaire on the same object, so that list names
// stay distinct.
void SurveyExport::AddQuestionnaire(pugi::xml_node questionnaire, const std::string& name,
                                    const std::string& firstItem) {
  bool firstFound = false;
  for (const pugi::xml_node item : questionnaire.child("items").children()) {
    // Comments and text between the items are children too.
    if (item.type() != pugi::node_element) continue;
    const std::string code = TrimBlanks(item.attribute("itemid").value());
    ItemRow row{InItem(name, code), {}, problems_};
    if (code.empty()) problems_.push_back(InQuestionnaire(name) + "an item has no itemid");
    const std::string typeName = TrimBlanks(item.attribute("type").value());
    const std::optional<QuestionType> type = QuestionTypeNamed(typeName);
    if (!type) {
      problems_.push_back(row.where + "the type \"" + typeName +
                          "\" is not one the protocol guide lists (" + QuestionTypeNames() +
                          "), so the survey sheet has no type for it");
      // No row is written, and the item does not count as the first one either.
      continue;
    }
    // The code was trimmed but firstItem is compared as given, so the caller has to pass it
    // without surrounding blanks.
    const bool first = code == firstItem;
    firstFound = firstFound || first;
    row.Set("questionnaire", name);
    row.Set("name", code);
    row.Set("label", NodeText(item.child("text")));
    row.Set("first", first ? "yes" : "");
    // Only lowercase "true" counts here, unlike MarkedTrue; a missing attribute is reported and
    // taken as false.
    row.Set("allow_dont_know", YesNo(TrimBlanks(row.Attribute(item, "allowdontknow")) == "true"));
    row.Set("allow_go_back", YesNo(TrimBlanks(row.Attribute(item, "allowgoback")) == "true"));

    std::vector<Choice> choices;
    // Choice and Binary do not set the type in their case: their type cell needs the list name,
    // which is made after the switch.
    switch (*type) {
      case QuestionType::Instruction:
        row.Set("type", "note");
        if (const auto response = row.Response(item, "instructionresponse")) {
          row.Set("next", row.Attribute(response, "nextitem"));
        }
        break;
      case QuestionType::FreeForm:
        row.Set("type", "text");
        if (const auto response = row.Response(item, "freeformresponse")) {
          row.Set("next", row.Attribute(response, "nextitem"));
        }
        break;
      case QuestionType::End:
        row.Set("type", "end");
        break;
      case QuestionType::DateTime:
        if (const auto response = row.Response(item, "datetimeresponse")) {
          const bool date = TrimBlanks(row.Attribute(response, "date")) == "true";
          const bool time = TrimBlanks(row.Attribute(response, "time")) == "true";
          if (!date && !time) {
            problems_.push_back(row.where + "the item asks for neither a date nor a time");
          }
          // With neither flag set the word falls to "time", but the problem above has then been
          // reported.
          row.Set("type", date && time ? "datetime" : date ? "date" : "time");
          row.Set("next", row.Attribute(response, "nextitem"));
        }
        break;
      case QuestionType::Choice:
        if (const auto response = row.Response(item, "choiceresponses")) {
          for (const pugi::xml_node choice : response.children()) {
            if (choice.type() != pugi::node_element) continue;
            choices.push_back({row.Attribute(choice, "value"), NodeText(choice),
                               row.Attribute(choice, "nextitem"),
                               MarkedTrue(choice, "isdontknow")});
          }
          if (choices.empty()) problems_.push_back(row.where + "the item has no choices");
        }
        break;
      case QuestionType::Binary:
        if (const auto response = row.Response(item, "binaryresponse")) {
          // Asking by name fixes the order of the two rows, whatever their order in the document.
          for (const char* answer : {"first", "second"}) {
            const pugi::xml_node choice = response.child(answer);
            if (!choice) {
              problems_.push_back(row.where + "the item has no <" + answer + "> answer");
              continue;
            }
            // dontKnow stays false: a binary item's don't-know answer goes to the dont_know
            // columns of its own row, and the reader refuses one in a binary item's list.
            choices.push_back({row.Attribute(choice, "value"), NodeText(choice),
                               row.Attribute(choice, "nextitem")});
          }
          SetDontKnow(row, response.child("dontknow"));
        }
        break;
      case QuestionType::IntResponse:
        row.Set("type", "scale");
        if (const auto response = row.Response(item, "intresponse")) {
          SetBoundsAndRanges(row, response, "range");
          row.Set("lower_label", response.attribute("lowerlabel").value());
          row.Set("upper_label", response.attribute("upperlabel").value());
          SetDontKnow(row, MarkedDontKnow(response));
        }
        break;
      case QuestionType::FreeFormInt:
        row.Set("type", "integer");
        if (const auto response = row.Response(item, "freeformintresponse")) {
          SetBoundsAndRanges(row, response, "freeformintrange");
          SetDontKnow(row, MarkedDontKnow(response));
        }
        break;
      case QuestionType::Analog:
        row.Set("type", "range");
        if (const auto response = row.Response(item, "analogresponse")) {
          SetBoundsAndRanges(row, response, "analogrange");
          row.Set("lower_label", response.attribute("lowerlabel").value());
          row.Set("upper_label", response.attribute("upperlabel").value());
          row.Set("step", row.Attribute(response, "increment"));
          SetDontKnow(row, MarkedDontKnow(response));
        }
        break;
    }
    if (*type == QuestionType::Choice || *type == QuestionType::Binary) {
      // Taken even when no answers were found; the type cell then names a list without rows, and
      // the problem is already reported.
      const std::string list = NewListName(code);
      const char* typeWord = *type == QuestionType::Choice ? "select_one " : "binary ";
      row.Set("type", typeWord + list);
      // Answers that all lead to one item say so once, on the item.
      bool oneNext = !choices.empty();
      // Answers 1 and 2 both leading to M5 put M5 in the item's next and leave the choices' next
      // empty, which the reader fills from the item again. If one leads to M6, each choice keeps
      // its own.
      for (const Choice& choice : choices) oneNext = oneNext && choice.next == choices[0].next;
      if (oneNext) row.Set("next", choices[0].next);
      for (const Choice& choice : choices) {
        AddWorkbookRow(choices_, {{"list_name", list},
                                  {"name", choice.value},
                                  {"label", choice.label},
                                  {"next", oneNext ? "" : choice.next},
                                  {"dont_know", choice.dontKnow ? "yes" : ""}});
      }
    }
    AddWorkbookRow(survey_, row.cells);
  }
  // Judged after all the items, since the first one may stand anywhere among them.
  if (!firstFound) {
    problems_.push_back(InQuestionnaire(name) + "its alert's firstItem \"" + firstItem +
                        "\" names none of its items");
  }
}

}  // namespace ardeno::tools
