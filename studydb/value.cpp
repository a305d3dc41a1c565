// A typed value of the study database.
#include "studydb/value.h"

#include "platform/desktop_date_time.h"
#include "platform/error.h"
#include "studydb/number_text.h"

namespace ardeno::studydb {

namespace {

constexpr std::int32_t kErrInvalidUseOfNull = 94;

[[noreturn]] void ThrowKindMismatch(const Value& value) {
  if (value.IsNull()) throw Error(kErrInvalidUseOfNull, "Invalid use of Null");
  throw Error(kErrTypeMismatch, "Type mismatch");
}

// The variant comes in as auto because its Null alternative is a private type of Value that a free
// function cannot name; value itself serves only to choose the error.
template <typename T>
const T& Get(const Value& value, const auto& data) {
  // Nothing is converted: an Integer 3 read through AsReal throws instead of giving 3.0.
  const T* stored = std::get_if<T>(&data);
  if (!stored) ThrowKindMismatch(value);
  return *stored;
}

}  // namespace

std::int64_t Value::AsInteger() const { return Get<std::int64_t>(*this, data_); }
double Value::AsReal() const { return Get<double>(*this, data_); }
// The reference points into this Value, so it must not outlive it or a new assignment to it.
const std::string& Value::AsText() const { return Get<std::string>(*this, data_); }
bool Value::AsBoolean() const { return Get<bool>(*this, data_); }
DateTime Value::AsDateTime() const { return Get<DateTime>(*this, data_); }

std::string Value::ToText() const {
  switch (kind()) {
    // Needs no break, since the call always throws.
    case Kind::Null: ThrowKindMismatch(*this);
    case Kind::Integer: return std::to_string(AsInteger());
    case Kind::Real: return PlainDecimalText(AsReal());
    case Kind::Text: return AsText();
    case Kind::Boolean: return AsBoolean() ? "True" : "False";
    case Kind::DateTime: return ToDatabaseText(AsDateTime().days);
  }
  ThrowKindMismatch(*this);
}

}  // namespace ardeno::studydb
