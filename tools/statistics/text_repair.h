// Texts made safe for a file that must hold valid UTF-8 and cannot hold a NUL:
// each byte that begins no valid character and each NUL becomes U+FFFD, so a
// reader neither refuses the file nor cuts the text, and the repairs are counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/statistics/statistics_table.h"

namespace ardeno::tools {

struct TextRepairs {
  std::size_t invalidTexts = 0;  // texts that held bytes that are not UTF-8
  std::size_t nulTexts = 0;      // texts that held a NUL
  bool Any() const { return invalidTexts + nulTexts > 0; }
};

inline constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";

// The text with every NUL and every byte of no valid UTF-8 character as U+FFFD.
std::string RepairedText(std::string_view text, TextRepairs& repairs);

// The same in place; a text that needs no repair, as most do, is not copied.
void RepairInPlace(std::string& text, TextRepairs& repairs);

// Repairs every text of the table in place; one count per variable.
std::vector<TextRepairs> RepairTexts(StatisticsTable& table);

// "2 texts held bytes that are not UTF-8 and 1 a NUL; each such byte is written
// as U+FFFD", or "" when nothing was repaired.
std::string RepairNote(const TextRepairs& repairs);

}  // namespace ardeno::tools
