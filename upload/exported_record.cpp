// Reading the records of an exported handheld table.
#include "upload/exported_record.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/error.h"

namespace ardeno {

std::vector<pugi::xml_node> RecordsOf(const XmlDocument& document) {
  return ElementsByName(document.document(), "R");
}

std::string FieldOf(pugi::xml_node record, int number) {
  const std::string name = "F" + std::to_string(number);
  const pugi::xml_node field = record.child(name.c_str());
  if (!field) throw Error(kErrMissingNode, "Object variable or With block variable not set");
  return FieldText(field);
}

std::int64_t WholeNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) throw Error(kErrTypeMismatch, "Type mismatch");
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.front() == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  const char* const end = text.data() + text.size();

  // Whole numbers are read exactly, beyond the 53 bits a double holds.
  std::int64_t whole = 0;
  const auto [wholeStop, wholeFailure] = std::from_chars(text.data(), end, whole);
  if (wholeStop == end) {
    if (wholeFailure == std::errc::result_out_of_range || whole < minimum || whole > maximum) {
      throw Error(kErrOverflow, "Overflow");
    }
    if (wholeFailure == std::errc()) return whole;
  }

  double value = 0;
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure != std::errc() || stop != end || !std::isfinite(value)) {
    throw Error(kErrTypeMismatch, "Type mismatch");
  }
  const long double rounded = std::nearbyint(static_cast<long double>(value));  // halves to even
  if (rounded < static_cast<long double>(minimum) || rounded > static_cast<long double>(maximum)) {
    throw Error(kErrOverflow, "Overflow");
  }
  return static_cast<std::int64_t>(rounded);
}

std::int32_t RecordIdOf(pugi::xml_node record) {
  return static_cast<std::int32_t>(WholeNumber(FieldOf(record, 6),
                                               std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace ardeno
