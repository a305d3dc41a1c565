// A time of day as protocol documents, alarm tables and the study database
// write it: "H:MM" or "HH:MM", optionally followed by ":SS".
#pragma once

#include <optional>
#include <string_view>

namespace ardeno {

// Seconds after midnight; nothing for a text of another form or out of range.
std::optional<int> SecondOfDay(std::string_view text);

}  // namespace ardeno
