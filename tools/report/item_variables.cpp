// Item definitions turned into variables.
#include "tools/report/item_variables.h"

#include <algorithm>

#include "tools/statistics/statistics_values.h"
#include "vocabulary/answer_codes.h"
#include "vocabulary/question_types.h"

namespace ardeno::tools {

namespace {

// Turns an item's definition and its stored answers into one statistics variable. ItemDefinitions
// collects the definitions and ValuesSeen reads the stored texts; both must be filled before
// DescribeItem runs, since it settles the kind there and then. The definition proposes kind,
// measure, labels and missing codes, but the answers have the last word: KeepEveryValue falls back
// to text when a single one does not read as that kind. An item without a known question type
// starts as text, one without a definition as a number.
VariableKind KindOf(const CatalogueItem& item) {
  if (!item.questionType) return VariableKind::Text;
  switch (InfoOf(*item.questionType).answering) {
    case Answering::PickOne:
    case Answering::Number: return VariableKind::Number;
    case Answering::DateOrTime: {
      // Row 1 says which parts are asked: f2 for the date, f3 for the time. Without the row both
      // are assumed; with it, f2 "true" and f3 not gives a plain date.
      const ResponseOption* row = item.Find(1);
      if (row == nullptr) return VariableKind::DateTime;
      const bool date = row->f2 == "true", time = row->f3 == "true";
      return date && time ? VariableKind::DateTime : date ? VariableKind::Date : VariableKind::Time;
    }
    case Answering::Acknowledged:
    case Answering::FreeText:
    case Answering::Ends: break;
  }
  return VariableKind::Text;
}

void AddLabel(std::vector<ValueLabel>& labels, const std::string& value, const std::string& label) {
  // A value that is no number, or a label without words, gives no value label.
  const std::optional<double> number = NumberOf(value);
  if (number && !label.empty()) labels.push_back({*number, label});
}

// The response options as value labels: the value a choice stores and its text,
// the words at the two ends of a scale, and the item's own words for don't know.
std::vector<ValueLabel> LabelsOf(const CatalogueItem& item) {
  std::vector<ValueLabel> labels;
  const QuestionTypeInfo* type = item.questionType ? &InfoOf(*item.questionType) : nullptr;
  for (const ResponseOption& option : item.responses) {
    if (option.code == kDontKnowCode) {
      labels.push_back({static_cast<double>(kDontKnowCode), option.f3});
    } else if (type && type->answering == Answering::PickOne && option.code > 0) {
      // The number to label is the one stored as the answer, which the question type keeps in f5
      // or in f2; the words come from f3 either way.
      AddLabel(labels, type->storedValueField == 5 ? option.f5 : option.f2, option.f3);
    } else if (type && type->labelledBounds &&
               (option.code == kLowerBoundCode || option.code == kUpperBoundCode)) {
      AddLabel(labels, option.f2, option.f3);
    }
  }
  return labels;
}

// Analog and numeric items are measured; a choice's codes only name its options.
std::optional<Measure> MeasureOf(const CatalogueItem& item) {
  if (!item.questionType) return std::nullopt;
  switch (InfoOf(*item.questionType).answering) {
    case Answering::Number: return Measure::Scale;
    case Answering::PickOne: return Measure::Nominal;
    default: return std::nullopt;
  }
}

// The reserved codes the item's rows allow (its don't-know row, the bound rows of
// a number) and those its stored answers hold all the same.
std::vector<double> PossibleReservedCodes(const CatalogueItem& item, const ValuesSeen& answers) {
  std::vector<double> codes;
  const auto add = [&](double code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  };
  if (item.Find(kDontKnowCode)) add(static_cast<double>(kDontKnowCode));
  if (item.questionType && InfoOf(*item.questionType).answering == Answering::Number) {
    add(static_cast<double>(kLowerBoundCode));
    add(static_cast<double>(kUpperBoundCode));
  }
  // Codes met in the answers come last, and only when the rows have not given them already, so a
  // code is listed once.
  for (const double code : answers.ReservedCodes()) add(code);
  return codes;
}

}  // namespace

void ItemDefinitions::Add(const ProtocolCatalogue& catalogue) {
  for (const CatalogueQuestionnaire& questionnaire : catalogue.questionnaires) {
    for (const CatalogueItem& item : questionnaire.items) {
      // Later definitions of an id are kept behind the first, since Find may be asked for the one
      // in another questionnaire.
      items_[item.id].emplace_back(questionnaire.name, item);
    }
  }
}

std::optional<std::pair<std::string, CatalogueItem>> ItemDefinitions::Find(
    const std::string& item, const std::string& questionnaire) const {
  const auto found = items_.find(item);
  if (found == items_.end()) return std::nullopt;
  for (const auto& definition : found->second) {
    if (definition.first == questionnaire) return definition;
  }
  // The named questionnaire does not define the item, so the definition added first stands in; the
  // order of the Add calls matters here.
  return found->second.front();
}

void ValuesSeen::Add(const std::string& text) {
  if (const ReservedCode* code = FindReservedCode(text)) {
    // Counts texts, while the list below holds values: the same code stored three times gives a
    // count of 3 and one entry.
    ++reservedTexts_;
    if (std::find(reservedCodes_.begin(), reservedCodes_.end(), code->value) ==
        reservedCodes_.end()) {
      reservedCodes_.push_back(code->value);
    }
  }
  for (const VariableKind kind :
       {VariableKind::Number, VariableKind::DateTime, VariableKind::Date, VariableKind::Time}) {
    bool& all = readable_[static_cast<std::size_t>(kind)];
    // One text that does not read rules the kind out for good. Text is not in the loop and stays
    // true, and so do the other kinds while no text has been added.
    all = all && Readable(text, kind);
  }
}

void KeepEveryValue(StatisticsVariable& variable, const ValuesSeen& values) {
  if (values.AllRead(variable.kind)) return;
  // Value labels, reserved codes and measure go with the old kind; the variable's name and its
  // question label stay.
  variable.kind = VariableKind::Text;
  variable.valueLabels.clear();
  variable.reservedCodes = false;
  variable.measure.reset();
  variable.possibleReservedCodes.reset();
}

ItemVariable DescribeItem(const std::string& item, const std::string& column,
                          const std::string& questionnaire, const ItemDefinitions& definitions,
                          const ValuesSeen& answers, VariableNames& names) {
  // Starts as text labelled with the item id, which remains the label when the question has no
  // text.
  ItemVariable described{
      item, column, "", "", {names.Take(column), item, VariableKind::Text, {}, false, {}, {}}};
  if (const auto definition = definitions.Find(item, questionnaire)) {
    const CatalogueItem& defined = definition->second;
    described.questionnaire = definition->first;
    described.type = defined.type;
    if (!defined.text.empty()) described.variable.label = defined.text;
    described.variable.kind = KindOf(defined);
    described.variable.reservedCodes = described.variable.kind != VariableKind::Text;
    described.variable.measure = MeasureOf(defined);
    described.variable.possibleReservedCodes = PossibleReservedCodes(defined, answers);
    if (described.variable.kind == VariableKind::Number) {
      described.variable.valueLabels = LabelsOf(defined);
    } else if (const ResponseOption* dontKnow = defined.Find(kDontKnowCode)) {
      described.variable.valueLabels.push_back({static_cast<double>(kDontKnowCode), dontKnow->f3});
    }
  } else {
    // Without a definition an item is numeric when every answer is a number.
    described.variable.kind = VariableKind::Number;
    // An item with neither a definition nor answers stays a number, as no text speaks against it.
    described.variable.reservedCodes = true;
  }
  // Has to come last, as it judges the kind that either branch above has set.
  KeepEveryValue(described.variable, answers);
  return described;
}

}  // namespace ardeno::tools
