// Cutting the texts SPSS cannot hold, with a flag variable for each.
#include "tools/statistics/long_texts.h"

#include "tools/statistics/variable_names.h"

namespace ardeno::tools {

namespace {

bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::vector<CutTexts> CutTextsForSpss(StatisticsTable& table) {
  VariableNames names;
  for (const StatisticsVariable& variable : table.variables) names.Reserve(variable.name);
  std::vector<CutTexts> cuts;
  for (std::size_t column = table.variables.size(); column-- > 0;) {
    if (table.variables[column].kind != VariableKind::Text) continue;
    std::size_t count = 0;
    for (const StatisticsRow& row : table.rows) {
      count += row[column] && row[column]->size() > kLongestSpssText;
    }
    if (count == 0) continue;
    const std::string name = table.variables[column].name;
    const std::string flag = names.Take(name + "_cut");
    table.variables.insert(table.variables.begin() + static_cast<long>(column) + 1,
                           {flag, name + " is cut to SPSS's 32,767 bytes", VariableKind::Number,
                            {{0, "No"}, {1, "Yes"}}, false, Measure::Nominal, std::nullopt});
    for (StatisticsRow& row : table.rows) {
      std::optional<std::string>& text = row[column];
      const bool cut = text && text->size() > kLongestSpssText;
      if (cut) {
        std::size_t end = kLongestSpssText;
        while (end > 0 && Continues((*text)[end])) --end;
        text->resize(end);
      }
      row.insert(row.begin() + static_cast<long>(column) + 1,
                 text ? std::optional<std::string>(cut ? "1" : "0") : std::nullopt);
    }
    cuts.insert(cuts.begin(), {name, flag, count});
  }
  return cuts;
}

std::string CutNote(const CutTexts& cut) {
  return cut.variable + ": " + std::to_string(cut.count) + (cut.count == 1 ? " text" : " texts") +
         " longer than SPSS's 32,767 bytes " + (cut.count == 1 ? "is" : "are") +
         " cut in the .sav file; " + cut.flag + " marks " + (cut.count == 1 ? "it" : "them");
}

}  // namespace ardeno::tools
