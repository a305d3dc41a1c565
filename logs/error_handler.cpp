// The shared error handler: box, HotSync log record, empty result.
#include "logs/error_handler.h"

#include "platform/environment.h"
#include "logs/logs.h"

namespace ardeno {

namespace {

// Failure reports are counted by a per-thread chain of watches. Constructing a ReportedFailures
// makes it the head and destroying it restores the outer one, so watches must end in reverse order
// of creation.
thread_local ReportedFailures* innermostWatch = nullptr;

}  // namespace

ReportedFailures::ReportedFailures() : outer_(innermostWatch) { innermostWatch = this; }

ReportedFailures::~ReportedFailures() { innermostWatch = outer_; }

std::string DescriptionOf(const std::exception& failure) { return failure.what(); }

void ReportRunTimeError(const std::string& boxText, const std::string& description,
                        const std::string& logRoutine) {
  // Counting comes first, so the failure is counted even if the log write below throws.
  for (ReportedFailures* watch = innermostWatch; watch != nullptr; watch = watch->outer_) {
    ++watch->count_;
  }
  platform::dialogs().Show(boxText, platform::Buttons::Ok);
  WriteHotSyncLog(description, logRoutine, 0);
}

}  // namespace ardeno
