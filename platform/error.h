// The one error type of the program: a number and a description, the way the
// sync suite, the database engine and the XML reader report their failures.
// Code of our own fails one way: it throws this, carrying what happened. A
// file whose routines hand back an outcome value instead (a result that says
// what happened, never a value that could also be an answer) says so in its
// opening comment. The desktop program's own routines keep their error
// handlers: they report a failure and return their empty or False result.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ardeno {

class Error : public std::runtime_error {
 public:
  Error(std::int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}

  std::int32_t number() const { return number_; }
  std::string description() const { return what(); }

 private:
  std::int32_t number_;
};

// The sync suite's number for a database that does not exist.
inline constexpr std::int32_t kErrDatabaseNotFound = static_cast<std::int32_t>(0x80042010u);
// Any other failure of the handheld stand-in.
inline constexpr std::int32_t kErrHandheld = static_cast<std::int32_t>(0x80042001u);
// A database of that name already exists.
inline constexpr std::int32_t kErrDatabaseExists = static_cast<std::int32_t>(0x80042002u);
// No HotSync session: the sync suite's objects are not available.
inline constexpr std::int32_t kErrNoHotSync = static_cast<std::int32_t>(0x80042003u);
// A run-time failure inside the program's own routines (bad data, missing node).
inline constexpr std::int32_t kErrRunTime = 5;
// Overflow of a 16-bit or 32-bit integer conversion.
inline constexpr std::int32_t kErrOverflow = 6;
// Type mismatch: a text that is not a number where one is needed.
inline constexpr std::int32_t kErrTypeMismatch = 13;
// A node or attribute that the document lacks ("object variable not set").
inline constexpr std::int32_t kErrMissingNode = 91;

}  // namespace ardeno
