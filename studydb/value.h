// A typed value of the study database: what a query parameter carries and what
// a field of a row holds. Null is a value of its own, distinct from empty text.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/desktop_date_time.h"

namespace ardeno::studydb {

// A desktop date-time (days since 30 December 1899, the time of day as the
// fraction) marked as such, so that it is bound as a date-time, not a number.
struct DateTime {
  DesktopDateTime days = 0;
  bool operator==(const DateTime&) const = default;
};

class Value {
 public:
  enum class Kind { Null, Integer, Real, Text, Boolean, DateTime };

  Value() = default;  // Null
  Value(const char* text) : data_(std::string(text)) {}
  Value(std::string text) : data_(std::move(text)) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T number) : data_(static_cast<std::int64_t>(number)) {}
  Value(double number) : data_(number) {}
  Value(bool flag) : data_(flag) {}
  Value(DateTime when) : data_(when) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }

  // The stored alternative; each throws ardeno::Error when the value is of another kind.
  std::int64_t AsInteger() const;
  double AsReal() const;
  const std::string& AsText() const;
  bool AsBoolean() const;
  DateTime AsDateTime() const;

  // The value as text: numbers in plain decimal, Booleans "True" or "False",
  // date-times 'YYYY-MM-DD HH:MM:SS'. Null cannot be converted: throws
  // ardeno::Error 94 "Invalid use of Null".
  std::string ToText() const;

  bool operator==(const Value& other) const = default;

 private:
  struct NullValue {
    bool operator==(const NullValue&) const = default;
  };
  std::variant<NullValue, std::int64_t, double, std::string, bool, DateTime> data_;
};

// Values bound to the "?" placeholders of a statement, in order.
using Parameters = std::vector<Value>;

}  // namespace ardeno::studydb
