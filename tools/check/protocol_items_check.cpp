// Checking the items and alert parameters of a protocol document.
#include "tools/check/protocol_items_check.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "handheld/xml_document.h"
#include "platform/text_trim.h"
#include "vocabulary/alert_kinds.h"
#include "vocabulary/answer_codes.h"
#include "vocabulary/question_types.h"
#include "vocabulary/weekdays.h"

namespace ardeno::tools {

namespace {

// Checks what can be judged from the document's items and alerts without a database.
// CheckProtocolItems first gathers all questionnaire names, then takes each questionnaire with the
// set of its own item ids: the first item, the alert's parameters and the items are held against
// these. Faults in the items are collected by kind over the whole questionnaire, so each kind
// gives one pass or one failure that names all the items concerned. Missing alerts or items are
// not reported here, since the callers in the document check do that.
bool IsReservedCode(const std::string& code) {
  return std::any_of(kReservedAnswerCodes.begin(), kReservedAnswerCodes.end(),
                     [&](std::int64_t reserved) { return code == AnswerCodeText(reserved); });
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The codes the participant's answers are stored with, where the document gives them.
std::vector<std::string> ResponseCodes(pugi::xml_node item) {
  std::vector<std::string> codes;
  for (pugi::xml_node choice : item.child("choiceresponses").children("choice")) {
    // Left out, so that its value is neither compared with the other answers nor held against the
    // reserved codes.
    if (std::string(choice.attribute("isdontknow").value()) == "true") continue;
    codes.push_back(TrimBlanks(choice.attribute("value").value()));
  }
  for (const char* answer : {"first", "second"}) {
    const pugi::xml_node node = item.child("binaryresponse").child(answer);
    // Added only if the element exists. An item without a binaryresponse would otherwise
    // contribute two empty codes, which would look like a duplicate.
    if (node) codes.push_back(TrimBlanks(node.attribute("value").value()));
  }
  return codes;
}

// What is wrong with the items of one questionnaire, item by item.
struct ItemFaults {
  // One text per kind of fault, matching the three items CheckItems reports; a text left empty
  // means that item passes.
  std::string types, targets, codes;

  static void Add(std::string& list, const std::string& fault) {
    list += (list.empty() ? "" : "; ") + fault;
  }
};

void CollectItemFaults(pugi::xml_node item, const std::set<std::string>& itemIds,
                       ItemFaults& faults) {
  const std::string id = TrimBlanks(item.attribute("itemid").value());
  const std::string type = item.attribute("type").value();
  // Looked up without surrounding blanks but quoted as written, so that the message shows what
  // stands in the document.
  if (!QuestionTypeNamed(TrimBlanks(type))) {
    ItemFaults::Add(faults.types, Quoted(id) + " has type " + Quoted(type));
  }
  // The path finds nextitem at any depth, on the item itself as well as on its choices and other
  // descendants.
  for (pugi::xpath_node target : item.select_nodes(".//@nextitem")) {
    const std::string next = TrimBlanks(target.attribute().value());
    // The ids are those of one questionnaire, so a jump to an item of another questionnaire is
    // reported.
    if (!itemIds.count(next)) ItemFaults::Add(faults.targets, Quoted(id) + " leads to " + Quoted(next));
  }
  std::set<std::string> seen;
  for (const std::string& code : ResponseCodes(item)) {
    // insert reports false for a value already seen, so each repeat adds a fault: the values 1, 2,
    // 2, 2 give two.
    if (!seen.insert(code).second) {
      ItemFaults::Add(faults.codes, Quoted(id) + " uses the value " + Quoted(code) + " twice");
    }
    // Asked separately from the duplicate test: a reserved value used twice is reported on both
    // counts.
    if (IsReservedCode(code)) {
      ItemFaults::Add(faults.codes, Quoted(id) + " uses the reserved value " + Quoted(code));
    }
  }
}

void CheckItems(CheckList& list, const std::string& label, pugi::xml_node items,
                const std::set<std::string>& itemIds) {
  ItemFaults faults;
  // With no items element this loop does not run and the three items below pass.
  for (pugi::xml_node item : items.children("item")) CollectItemFaults(item, itemIds, faults);
  list.Expect(faults.types.empty(), label + " items are all of a known type",
              faults.types + ": write each type exactly as one of " + QuestionTypeNames() +
                  " (lower case); otherwise its question gets no answers");
  list.Expect(faults.targets.empty(), label + " items lead only to items that exist",
              faults.targets + ": make each nextitem name an itemid of the questionnaire");
  list.Expect(faults.codes.empty(), label + " items give each answer its own code",
              faults.codes + ": give every answer of an item its own value, none of " +
                  AnswerCodeText(kDontKnowCode) + " (don't know), " +
                  AnswerCodeText(kLowerBoundCode) + " and " + AnswerCodeText(kUpperBoundCode) +
                  " (the bounds)");
}

void CheckAlert(CheckList& list, const std::string& label, pugi::xml_node alert,
                const std::set<std::string>& questionnaires) {
  const std::optional<AlertKind> known = AlertKindNamed(alert.attribute("type").value());
  // Kinds that take their times from the study database have no parameters to look for here.
  if (known && InfoOf(*known).times == AlarmTimes::DocumentParameters) {
    const AlertKindInfo& kind = InfoOf(*known);
    const pugi::xml_node parameters = alert.child(kind.parameterElement);
    std::string missing;
    for (const char* attribute : kind.parameters) {
      // If the parameter element itself is missing, each attribute counts as missing too; the fix
      // below then asks for the element instead of listing them.
      if (!parameters.attribute(attribute)) missing += (missing.empty() ? "" : ", ") + std::string(attribute);
    }
    list.Expect(parameters && missing.empty(),
                label + " " + kind.name + " alert has its " + kind.parameterElement,
                parameters ? "add the attributes " + missing + " to <" + kind.parameterElement +
                                 ">"
                           : "add <" + std::string(kind.parameterElement) +
                                 " ...> to the alert (see docs/protocol-format.md): without it "
                                 "the participant is never prompted");
    const pugi::xml_node days = alert.child("activeon");
    // The activeon element is optional here: leaving it out adds no line, but one that is present
    // must name all seven days.
    if (days) {
      std::string lacking;
      for (const char* day : kWeekdayAttributes) {
        if (!days.attribute(day)) lacking += (lacking.empty() ? "" : ", ") + std::string(day);
      }
      list.Expect(lacking.empty(), label + " alert's activeon names all seven days",
                  "add " + lacking + " to <activeon>: a missing day drops the alarm");
    }
    if (*known == AlertKind::Contingent && parameters.attribute("contingenton")) {
      // Compared as written, without trimming, with names that were gathered untrimmed as well.
      // Trimming has to change on both sides or neither.
      const std::string on = parameters.attribute("contingenton").value();
      list.Expect(questionnaires.count(on) > 0,
                  label + " is contingent on an existing questionnaire " + Quoted(on),
                  "name a questionnaire of this document in contingenton");
    }
  }
}

}  // namespace

void CheckProtocolItems(CheckList& list, const pugi::xml_document& document) {
  const auto elements = ElementsByName(document, "questionnaire");
  std::set<std::string> questionnaires;
  // A loop of its own, finished before any alert is checked, because an alert may be contingent on
  // a questionnaire that comes later in the document.
  for (const pugi::xml_node& element : elements) {
    questionnaires.insert(element.attribute("name").value());
  }
  for (const pugi::xml_node& element : elements) {
    const std::string label = "questionnaire " + Quoted(TrimBlanks(element.attribute("name").value()));
    const pugi::xml_node items = element.child("items");
    // Built afresh for each questionnaire, so two questionnaires may use the same item ids.
    std::set<std::string> itemIds;
    for (pugi::xml_node item : items.children("item")) {
      itemIds.insert(TrimBlanks(item.attribute("itemid").value()));
    }
    const pugi::xml_node alert = element.child("alert");
    const std::string firstItem = TrimBlanks(alert.attribute("firstItem").value());
    if (alert) {
      list.Expect(itemIds.count(firstItem) > 0,
                  label + " starts with an item of its own, " + Quoted(firstItem),
                  "make the alert's firstItem name an itemid of the questionnaire's items");
      CheckAlert(list, label, alert, questionnaires);
    }
    CheckItems(list, label, items, itemIds);
  }
}

}  // namespace ardeno::tools
