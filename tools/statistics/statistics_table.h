// A table ready for a statistics package: named, labelled and typed variables
// and the rows as texts, the way the study database holds them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ardeno::tools {

// How a variable's texts are read: as numbers, kept as text, or as a moment,
// a day or a time of day in the target's own date-time type.
enum class VariableKind { Number, Text, DateTime, Date, Time };

struct ValueLabel {
  double value = 0;
  std::string label;
};

struct StatisticsVariable {
  std::string name;   // valid in every target (see variable_names.h)
  std::string label;  // the question, or what the column holds
  VariableKind kind = VariableKind::Text;
  std::vector<ValueLabel> valueLabels;  // numbers only
  bool reservedCodes = false;           // the reserved answer codes are missing, not values
};

using StatisticsRow = std::vector<std::optional<std::string>>;  // a Null is a missing value

struct StatisticsTable {
  std::string fileLabel;
  std::vector<StatisticsVariable> variables;
  std::vector<StatisticsRow> rows;  // one text or Null per variable, every text readable as
                                    // its variable's kind
};

}  // namespace ardeno::tools
