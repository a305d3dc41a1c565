// Day and date-time texts of the study team's commands.
#include "studydb/date_text.h"

#include <ctime>
#include <regex>
#include <string_view>

#include "platform/environment.h"

namespace ardeno::studydb {

namespace {

std::time_t DayStart(const std::string& day) {
  std::tm utc{};
  utc.tm_year = std::stoi(day.substr(0, 4)) - 1900;
  utc.tm_mon = std::stoi(day.substr(5, 2)) - 1;
  utc.tm_mday = std::stoi(day.substr(8, 2));
  return ::timegm(&utc);
}

std::string DayText(std::time_t when) {
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

bool Digits(std::string_view text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return count > 0;
}

int NumberAt(std::string_view text, std::size_t from, std::size_t count) {
  int number = 0;
  for (std::size_t i = from; i < from + count; ++i) number = number * 10 + (text[i] - '0');
  return number;
}

// YYYY-MM-DD HH:MM:SS, or with a T for the blank, and perhaps a fraction of a
// second; read by hand, since every stored time of an export passes here.
bool HasStoredShape(std::string_view text) {
  if (text.size() < 19 || !Digits(text, 0, 4) || text[4] != '-' || !Digits(text, 5, 2) ||
      text[7] != '-' || !Digits(text, 8, 2) || (text[10] != ' ' && text[10] != 'T') ||
      !Digits(text, 11, 2) || text[13] != ':' || !Digits(text, 14, 2) || text[16] != ':' ||
      !Digits(text, 17, 2)) {
    return false;
  }
  return text.size() == 19 || (text[19] == '.' && Digits(text, 20, text.size() - 20));
}

}  // namespace

bool IsCalendarDay(const std::string& text) {
  static const std::regex shape("\\d{4}-\\d{2}-\\d{2}");
  // A day the calendar lacks, such as 30 February, would roll over into March.
  return std::regex_match(text, shape) && DayText(DayStart(text)) == text;
}

std::string TodayUtc() { return DayText(platform::clock().Now()); }

std::string DayAfter(const std::string& day) { return DayText(DayStart(day) + 86400); }

std::string DayBefore(const std::string& day) { return DayText(DayStart(day) - 86400); }

long DaysBetween(const std::string& from, const std::string& to) {
  return static_cast<long>((DayStart(to) - DayStart(from)) / 86400);
}

std::optional<std::string> IsoUtcTime(const Value& value) {
  if (value.IsNull()) return std::nullopt;
  const std::string text = value.ToText();
  if (!HasStoredShape(text)) return text;
  return text.substr(0, 10) + "T" + text.substr(11, 8) + "Z";
}

std::optional<DesktopDateTime> StoredDateTime(const Value& value) {
  if (value.IsNull()) return std::nullopt;
  if (value.kind() == Value::Kind::DateTime) return value.AsDateTime().days;
  const std::string text = value.ToText();
  if (!HasStoredShape(text)) return std::nullopt;
  return FromCalendar({NumberAt(text, 0, 4), NumberAt(text, 5, 2), NumberAt(text, 8, 2),
                       NumberAt(text, 11, 2), NumberAt(text, 14, 2), NumberAt(text, 17, 2)});
}

}  // namespace ardeno::studydb
