// Reading the fields of the handheld's session and answer records.
#include "upload/diary_record.h"

#include <cstdlib>

namespace ardeno {

// Turns a handheld record's raw fields into trimmed text and a sortable number. Field numbers
// count from 1; an absent or blank field reads as empty text, so neither function fails on a short
// record.
std::string FieldOf(const ModifiedRecord& record, int number) {
  const auto index = static_cast<std::size_t>(number - 1);
  if (number < 1 || index >= record.fields.size()) return "";
  const std::string& text = record.fields[index];
  constexpr const char* kWhiteSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

double PalmSecondsOf(const ModifiedRecord& record) {
  const std::string text = FieldOf(record, 2);
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // The number must fill the whole text: "12x" stops at the x and gives 0, not 12.
  return end != nullptr && *end == '\0' && !text.empty() ? seconds : 0;
}

}  // namespace ardeno
