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

// How a package treats a variable's values; none: nominal for a text or a labelled
// number, scale for any other.
enum class Measure { Nominal, Ordinal, Scale };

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
  std::optional<Measure> measure;
  // Of the reserved codes, those the item can take and that get a value label;
  // none: all three.
  std::optional<std::vector<double>> possibleReservedCodes;
};

using StatisticsRow = std::vector<std::optional<std::string>>;  // a Null is a missing value

struct StatisticsTable {
  std::string fileLabel;
  std::vector<StatisticsVariable> variables;
  std::vector<StatisticsRow> rows;  // one text or Null per variable, every text readable as
                                    // its variable's kind
};

}  // namespace ardeno::tools
