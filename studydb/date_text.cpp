// Day and date-time texts of the study team's commands.
#include "studydb/date_text.h"

#include <ctime>
#include <regex>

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
  static const std::regex stored("(\\d{4}-\\d{2}-\\d{2})[ T](\\d{2}:\\d{2}:\\d{2})(\\.\\d+)?");
  std::smatch match;
  if (!std::regex_match(text, match, stored)) return text;
  return match[1].str() + "T" + match[2].str() + "Z";
}

std::optional<DesktopDateTime> StoredDateTime(const Value& value) {
  if (value.IsNull()) return std::nullopt;
  if (value.kind() == Value::Kind::DateTime) return value.AsDateTime().days;
  static const std::regex stored(
      "(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?");
  std::smatch match;
  const std::string text = value.ToText();
  if (!std::regex_match(text, match, stored)) return std::nullopt;
  const auto number = [&](int group) { return std::stoi(match[group].str()); };
  return FromCalendar({number(1), number(2), number(3), number(4), number(5), number(6)});
}

}  // namespace ardeno::studydb
