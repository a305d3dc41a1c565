// Reading the date-times that documents carry (a protocol's "datemodified")
// in the ISO 8601 forms authors write.
#pragma once

#include <optional>
#include <string>

#include "platform/desktop_date_time.h"

namespace ardeno {

// Reads "YYYY-MM-DD", optionally followed by "T" or one blank and "HH:MM",
// ":SS", a fraction of a second (after "." or ","), and "Z" or an offset
// ("+HH:MM", "+HHMM", "+HH", or with "-"). A time with an offset is taken back
// to UTC; one without stays as written. Blanks around the text are allowed.
// Nothing for a text that is not such a date-time or names no real date.
std::optional<DesktopDateTime> DateTimeFromIsoText(const std::string& text);

}  // namespace ardeno
