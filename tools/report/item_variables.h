// How each item of a study becomes a variable of a statistics file: its valid
// name, its question as the label, its type, and its response options as value
// labels, all from the protocol documents of the study.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/protocol_catalogue.h"
#include "tools/statistics/statistics_table.h"
#include "tools/statistics/variable_names.h"

namespace ardeno::tools {

struct ItemVariable {
  std::string item;           // as the answers name it
  std::string column;         // the column of the wide results it holds (D1, D1_2, ...)
  std::string questionnaire;  // the questionnaire that defines it; empty when none does
  std::string type;           // its question type; empty when no document defines it
  StatisticsVariable variable;
};

// The items the protocol documents define, by item id; the first definition wins.
class ItemDefinitions {
 public:
  void Add(const ProtocolCatalogue& catalogue);
  // The definition, preferring the one in the named questionnaire.
  std::optional<std::pair<std::string, CatalogueItem>> Find(const std::string& item,
                                                            const std::string& questionnaire) const;

 private:
  std::map<std::string, std::vector<std::pair<std::string, CatalogueItem>>> items_;
};

// What the stored texts of a column hold, as far as its variable's type goes;
// learnt one text at a time.
class ValuesSeen {
 public:
  void Add(const std::string& text);
  // The reserved answer codes among the texts, in the order first met.
  const std::vector<double>& ReservedCodes() const { return reservedCodes_; }
  // How many of the texts are a reserved code.
  std::size_t ReservedTexts() const { return reservedTexts_; }
  // Whether every text reads as the kind.
  bool AllRead(VariableKind kind) const { return readable_[static_cast<std::size_t>(kind)]; }

 private:
  std::vector<double> reservedCodes_;
  std::size_t reservedTexts_ = 0;
  std::array<bool, 5> readable_{true, true, true, true, true};
};

// The variable of a column of an item's answers: named after the column through
// `names`, typed from the item's definition, or as text when a stored answer
// does not read as that type (nothing is lost).
ItemVariable DescribeItem(const std::string& item, const std::string& column,
                          const std::string& questionnaire,
                          const ItemDefinitions& definitions, const ValuesSeen& answers,
                          VariableNames& names);

// Turns a variable into text when one of its values does not read as its kind.
void KeepEveryValue(StatisticsVariable& variable, const ValuesSeen& values);

}  // namespace ardeno::tools
