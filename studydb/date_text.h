// Dates and date-times as the study team's commands give and show them, in a
// form both kinds of study database compare with their date-time columns: a
// day "YYYY-MM-DD" bounds a range as `column >= day AND column < day after`,
// with no date function of either dialect.
#pragma once

#include <optional>
#include <string>

#include "studydb/value.h"

namespace ardeno::studydb {

// True for "YYYY-MM-DD" naming a day of the calendar (not 2026-02-30).
bool IsCalendarDay(const std::string& text);

// Today's date in UTC, "YYYY-MM-DD".
std::string TodayUtc();

// The day after and the day before a calendar day, "YYYY-MM-DD".
std::string DayAfter(const std::string& day);
std::string DayBefore(const std::string& day);

// Whole days from the calendar day `from` to `to` (negative when to is earlier).
long DaysBetween(const std::string& from, const std::string& to);

// A stored UTC date-time as ISO 8601, "YYYY-MM-DDTHH:MM:SSZ"; fractions of a
// second a server keeps are left out. Null gives nothing; a text in another
// form comes back as it is.
std::optional<std::string> IsoUtcTime(const Value& value);

// A stored date-time as a desktop date-time, whole seconds; nothing for Null
// or a text in another form.
std::optional<DesktopDateTime> StoredDateTime(const Value& value);

}  // namespace ardeno::studydb
