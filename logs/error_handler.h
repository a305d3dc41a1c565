// The error handler most routines share: on a run-time failure, show a box,
// append a HotSync log record for the routine (position 0) and hand back the
// routine's empty result.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "platform/error.h"

namespace ardeno {

// The failure's description, whatever was thrown.
std::string DescriptionOf(const std::exception& failure);

// Shows boxText (OK only) and writes the HotSync log record for logRoutine.
void ReportRunTimeError(const std::string& boxText, const std::string& description,
                        const std::string& logRoutine);

// Counts the failures reported through ReportRunTimeError on this thread
// while it lives, so that a caller can tell a routine whose error handler
// swallowed part of its work. Watches may nest; each sees every report.
class ReportedFailures {
 public:
  ReportedFailures();
  ~ReportedFailures();
  ReportedFailures(const ReportedFailures&) = delete;
  ReportedFailures& operator=(const ReportedFailures&) = delete;

  int count() const { return count_; }

 private:
  friend void ReportRunTimeError(const std::string&, const std::string&, const std::string&);
  ReportedFailures* outer_;
  int count_ = 0;
};

// Runs body; on a failure shows boxPrefix + description, logs it under
// logRoutine and returns fallback.
template <typename Result, typename Body>
Result RunWithErrorHandler(const std::string& boxPrefix, const std::string& logRoutine,
                           Result fallback, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& failure) {
    const std::string description = DescriptionOf(failure);
    ReportRunTimeError(boxPrefix + description, description, logRoutine);
    return fallback;
  }
}

}  // namespace ardeno
