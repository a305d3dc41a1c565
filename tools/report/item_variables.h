// How each item of a study becomes a variable of a statistics file: its valid
// name, its question as the label, its type, and its response options as value
// labels, all from the protocol documents of the study.
#pragma once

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

// The variable of an item: named through `names`, typed from its definition, or
// as text when a stored answer does not read as that type (nothing is lost).
ItemVariable DescribeItem(const std::string& item, const std::string& questionnaire,
                          const ItemDefinitions& definitions,
                          const std::vector<const std::string*>& answers, VariableNames& names);

// Turns a variable into text when one of its values does not read as its kind.
void KeepEveryValue(StatisticsVariable& variable,
                    const std::vector<const std::string*>& values);

}  // namespace ardeno::tools
