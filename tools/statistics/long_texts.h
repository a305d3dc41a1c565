// Texts longer than SPSS keeps (32,767 bytes) cut for a .sav file, each cut
// marked in a flag variable beside its text, so no text is shortened unseen.
#pragma once

#include <string>
#include <vector>

#include "tools/statistics/statistics_table.h"

namespace ardeno::tools {

inline constexpr std::size_t kLongestSpssText = 32767;

struct CutTexts {
  std::string variable, flag;  // the text variable and the one that marks its cut texts
  std::size_t count = 0;
};

// The names of the flag variables of the columns marked in cut, empty for the
// others: NAME_cut, made unique against every variable, taken from the last
// column back.
std::vector<std::string> CutFlagNames(const std::vector<StatisticsVariable>& variables,
                                      const std::vector<bool>& cut);

// The flag variable named flag that marks the cut texts of the variable text.
StatisticsVariable CutFlagVariable(const std::string& flag, const std::string& text);

// Cuts every longer text at a character's start and puts after its variable a
// flag variable NAME_cut: 1 where the text is cut, 0 where it is whole.
std::vector<CutTexts> CutTextsForSpss(StatisticsTable& table);

// "NAME: 2 texts longer than SPSS's 32,767 bytes are cut in the .sav file; NAME_cut marks them"
std::string CutNote(const CutTexts& cut);

}  // namespace ardeno::tools
