// Cutting the texts SPSS cannot hold, with a flag variable for each.
#include "tools/statistics/long_texts.h"

#include <string>

#include "tools/statistics/variable_names.h"

namespace ardeno::tools {

namespace {

// UTF-8 marks the second and later bytes of a character with the top bits 10, so this is true
// inside a character and false at its start.
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::vector<std::string> CutFlagNames(const std::vector<StatisticsVariable>& variables,
                                      const std::vector<bool>& cut) {
  // Every variable's name is reserved before a flag is named, so a flag cannot take the name of a
  // column further on.
  VariableNames names;
  for (const StatisticsVariable& variable : variables) names.Reserve(variable.name);
  std::vector<std::string> flags(variables.size());
  for (std::size_t column = variables.size(); column-- > 0;) {
    if (cut[column]) flags[column] = names.Take(variables[column].name + "_cut");
  }
  return flags;
}

StatisticsVariable CutFlagVariable(const std::string& flag, const std::string& text) {
  return {flag, text + " is cut to SPSS's 32,767 bytes", VariableKind::Number,
          {{0, "No"}, {1, "Yes"}}, false, Measure::Nominal, std::nullopt};
}

std::vector<CutTexts> CutTextsForSpss(StatisticsTable& table) {
  std::vector<std::size_t> counts(table.variables.size());
  std::vector<bool> cut(table.variables.size());
  for (std::size_t column = 0; column < table.variables.size(); ++column) {
    if (table.variables[column].kind != VariableKind::Text) continue;
    for (const StatisticsRow& row : table.rows) {
      // A Null adds nothing, and a text of exactly 32,767 bytes counts as whole.
      counts[column] += row[column] && row[column]->size() > kLongestSpssText;
    }
    cut[column] = counts[column] > 0;
  }
  const std::vector<std::string> flags = CutFlagNames(table.variables, cut);
  std::vector<CutTexts> cuts;
  // Going from the last column back keeps the indexes in counts, cut and flags right: with columns
  // 1 and 3 cut, the flag of 3 goes in at 4, then that of 1 at 2.
  for (std::size_t column = table.variables.size(); column-- > 0;) {
    if (!cut[column]) continue;
    // A copy, because the insert below can move the variables and the name is needed after it.
    const std::string name = table.variables[column].name;
    const std::string& flag = flags[column];
    const std::size_t count = counts[column];
    table.variables.insert(table.variables.begin() + static_cast<long>(column) + 1,
                           CutFlagVariable(flag, name));
    for (StatisticsRow& row : table.rows) {
      std::optional<std::string>& text = row[column];
      // Kept before the resize, after which the length no longer tells.
      const bool textCut = text && text->size() > kLongestSpssText;
      if (textCut) {
        // If a two-byte character fills bytes 32766 and 32767, the end steps back to 32766 and the
        // character goes whole.
        std::size_t end = kLongestSpssText;
        while (end > 0 && Continues((*text)[end])) --end;
        text->resize(end);
      }
      row.insert(row.begin() + static_cast<long>(column) + 1,
                 text ? std::optional<std::string>(textCut ? "1" : "0") : std::nullopt);
    }
    // Put in front, so the result is in column order despite the backward loop.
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
