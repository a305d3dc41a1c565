// Numbers, moments and reserved codes in table texts.
#include "tools/statistics/statistics_values.h"

#include <charconv>
#include <cmath>

namespace ardeno::tools {

namespace {

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
  // Counts the year from March, so a leap day falls at its end and the month lengths before it
  // never shift; January and February belong to the year before.
  year -= month <= 2;
  // Rounds down for negative years too: January of year 0 becomes year -1, which gives era -1 and
  // yearOfEra 399.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719468 is the day count this sum gives for 1970-01-01 (era 4 gives 584388, dayOfEra is
  // 135080), so that day comes out as 0.
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

bool LeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; ReadDate checks that before it calls.
unsigned DaysInMonth(long long year, unsigned month) {
  constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

// The number written by `count` digits at text[at], or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The defaults matter: a Time text fills in no date, so its day stays 1970-01-01 and adds nothing,
// and "HH:MM" leaves second at 0.
struct Moment {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// "YYYY-MM-DD" at the start of text.
bool ReadDate(std::string_view text, Moment& moment) {
  // Looks at the first ten characters only; what may follow them is for the caller to check.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  moment.year = Digits(text, 0, 4), moment.month = Digits(text, 5, 2);
  moment.day = Digits(text, 8, 2);
  return moment.year >= 0 && moment.month >= 1 && moment.month <= 12 && moment.day >= 1 &&
         moment.day <= static_cast<int>(DaysInMonth(moment.year, static_cast<unsigned>(moment.month)));
}

// "HH:MM" or "HH:MM:SS", the whole text.
bool ReadTime(std::string_view text, Moment& moment) {
  if ((text.size() != 5 && text.size() != 8) || text[2] != ':') return false;
  moment.hour = Digits(text, 0, 2), moment.minute = Digits(text, 3, 2);
  if (text.size() == 8) {
    if (text[5] != ':') return false;
    moment.second = Digits(text, 6, 2);
  }
  // The lower bounds also catch the -1 that Digits returns for a non-digit. 24:00 and a leap
  // second, :60, are refused.
  return moment.hour >= 0 && moment.hour <= 23 && moment.minute >= 0 && moment.minute <= 59 &&
         moment.second >= 0 && moment.second <= 59;
}

}  // namespace

const ReservedCode* FindReservedCode(std::string_view text) {
  const std::optional<double> number = NumberOf(text);
  if (!number) return nullptr;
  for (const ReservedCode& code : kReservedCodes) {
    // Compares numbers, not spellings, so "-9999.0" is found as well as "-9999".
    if (*number == code.value) return &code;
  }
  return nullptr;
}

std::optional<double> NumberOf(std::string_view text) {
  // from_chars takes no leading plus, so it is dropped here; without the second test "+-5" would
  // then pass as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses trailing characters as in "12a", values out of double's range, and the "inf" and "nan"
  // that from_chars accepts.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<long long> SecondsOf(std::string_view text, VariableKind kind) {
  Moment moment;
  bool read = false;
  if (kind == VariableKind::DateTime) {
    // ISO 8601 in UTC ends in "Z"; the study database's own text has no zone.
    const std::string_view local = text.ends_with('Z') ? text.substr(0, text.size() - 1) : text;
    // The length test comes first because local[10] and substr(11) rely on it.
    read = local.size() > 11 && (local[10] == ' ' || local[10] == 'T') && ReadDate(local, moment) &&
           ReadTime(local.substr(11), moment);
  } else if (kind == VariableKind::Date) {
    read = text.size() == 10 && ReadDate(text, moment);
  } else if (kind == VariableKind::Time) {
    read = ReadTime(text, moment);
  }
  if (!read) return std::nullopt;
  const long long days = DaysFromCivil(moment.year, static_cast<unsigned>(moment.month),
                                       static_cast<unsigned>(moment.day));
  // "1970-01-02 00:01" gives 1 * 86400 + 60 = 86460. A moment before 1970 comes out negative.
  return days * 86400 + moment.hour * 3600 + moment.minute * 60 + moment.second;
}

bool Readable(std::string_view text, VariableKind kind) {
  switch (kind) {
    case VariableKind::Text:
      return true;
    case VariableKind::Number:
      return NumberOf(text).has_value();
    default:
      return FindReservedCode(text) != nullptr || SecondsOf(text, kind).has_value();
  }
}

}  // namespace ardeno::tools
