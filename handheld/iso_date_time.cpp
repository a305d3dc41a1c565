// ISO 8601 date-times of documents as desktop date-times.
#include "handheld/iso_date_time.h"

#include <cctype>

namespace ardeno {

namespace {

// Reads an ISO 8601 text in one pass from left to right and returns it as days plus a fraction of
// a day. DateTimeFromIsoText trims the text and hands one Cursor by reference through the date,
// ReadTime and ReadZone, so the order of the calls is the order of the grammar. Nothing rewinds
// the cursor after a mismatch, so a failed read has to end the whole conversion. The time is
// gathered in seconds, already corrected for the offset, and scaled by this constant at the end.
constexpr double kSecondsPerDay = 86400.0;

// A reader over the text that takes fixed-width numbers and single characters.
class Cursor {
 public:
  // The cursor keeps a reference, so the text must outlive it.
  explicit Cursor(const std::string& text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(char c) {
    if (AtEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool TakeAny(const char* choices, char& taken) {
    if (AtEnd()) return false;
    for (const char* c = choices; *c; ++c) {
      if (text_[at_] == *c) {
        taken = *c;
        ++at_;
        return true;
      }
    }
    return false;
  }
  // Takes exactly count digits and leaves further ones for the next call. With "1-05" and a count
  // of 2 it fails at the dash, having already moved past the 1.
  bool Digits(int count, int& value) {
    value = 0;
    for (int k = 0; k < count; ++k, ++at_) {
      if (AtEnd() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return false;
      value = value * 10 + (text_[at_] - '0');
    }
    return true;
  }
  // Digits of a fraction, at least one.
  bool Fraction(double& value) {
    value = 0;
    double scale = 0.1;
    const std::size_t start = at_;
    for (; !AtEnd() && std::isdigit(static_cast<unsigned char>(text_[at_])); ++at_, scale /= 10) {
      value += (text_[at_] - '0') * scale;
    }
    return at_ > start;
  }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

bool ValidDate(int year, int month, int day) {
  // The month is checked here because it indexes the table below. By the leap rule 2000 has a 29
  // February and 1900 does not.
  if (year < 100 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
}

// "Z" or an offset east of UTC in minutes; false when malformed.
bool ReadZone(Cursor& cursor, int& offsetMinutes) {
  offsetMinutes = 0;
  if (cursor.Take('Z') || cursor.Take('z')) return true;
  char sign = 0;
  // A missing zone is accepted with offset 0. Any other character stays unread and is caught by
  // the final AtEnd check of DateTimeFromIsoText.
  if (!cursor.TakeAny("+-", sign)) return true;
  int hours = 0, minutes = 0;
  if (!cursor.Digits(2, hours)) return false;
  if (cursor.Take(':')) {
    // After a colon the minutes are required, so "+05:" fails while "+05" passes.
    if (!cursor.Digits(2, minutes)) return false;
  } else if (!cursor.AtEnd() && !cursor.Digits(2, minutes)) {
    return false;
  }
  if (hours > 23 || minutes > 59) return false;
  offsetMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

// The time of day after the separator, as seconds, less the zone's offset.
bool ReadTime(Cursor& cursor, double& seconds) {
  int hour = 0, minute = 0, second = 0;
  double fraction = 0;
  if (!cursor.Digits(2, hour) || !cursor.Take(':') || !cursor.Digits(2, minute)) return false;
  if (cursor.Take(':')) {
    if (!cursor.Digits(2, second)) return false;
    char mark = 0;
    if (cursor.TakeAny(".,", mark) && !cursor.Fraction(fraction)) return false;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  int offsetMinutes = 0;
  if (!ReadZone(cursor, offsetMinutes)) return false;
  // The offset is subtracted to reach UTC, so the result can leave the day: 01:00+02:00 gives 3600
  // - 7200 = -3600, which is 23:00 of the day before.
  seconds = hour * 3600.0 + minute * 60.0 + second + fraction - offsetMinutes * 60.0;
  return true;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<DesktopDateTime> DateTimeFromIsoText(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  Cursor cursor(trimmed);
  int year = 0, month = 0, day = 0;
  if (!cursor.Digits(4, year) || !cursor.Take('-') || !cursor.Digits(2, month) ||
      !cursor.Take('-') || !cursor.Digits(2, day) || !ValidDate(year, month, day)) {
    return std::nullopt;
  }
  double seconds = 0;
  char separator = 0;
  // Once a separator is taken a time must follow, so "2024-05-01T" is refused.
  if (cursor.TakeAny("Tt ", separator) && !ReadTime(cursor, seconds)) return std::nullopt;
  if (!cursor.AtEnd()) return std::nullopt;
  return FromCalendar({year, month, day, 0, 0, 0}) + seconds / kSecondsPerDay;
}

}  // namespace ardeno
