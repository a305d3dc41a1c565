// One error record per thread, handed over once through SolvaneGetErrorInfo.
#include "utility_component/error_record.h"

#include <new>
#include <optional>

#include "handheld/database_query_access.h"
#include "utility_component/com_strings.h"

namespace ardeno::component {

namespace {

// Turns the exception being handled into a failure code for the caller and a record kept for the
// same thread. A guarded call clears the record first and stores a new one if it fails;
// SolvaneGetErrorInfo then hands it out on that thread and forgets it.
constexpr const char* kErrorSource = SOLVANE_PROGID_CSolvaneUtil;

thread_local std::optional<CaughtFailure> lastFailure;

}  // namespace

SolvaneHResult ResultOfNumber(std::int32_t number) {
  if (number < 0) return number;
  // Zero would read as success, so it becomes the general failure code. Run-time error 13 goes on
  // to become 0x800A000D.
  if (number == 0) return SOLVANE_E_FAIL;
  return SOLVANE_E_RUNTIME(number);
}

void ClearErrorRecord() { lastFailure.reset(); }

SolvaneHResult RecordCurrentFailure() noexcept {
  try {
    try {
      // Rethrowing lets the handlers below sort the exception by type; with none being handled,
      // this would end the program.
      throw;
    } catch (const std::bad_alloc&) {
      lastFailure = CaughtFailure{SOLVANE_E_OUTOFMEMORY, "Out of memory"};
      return SOLVANE_E_OUTOFMEMORY;
    } catch (...) {
      lastFailure = CurrentFailure();
      return ResultOfNumber(lastFailure->number);
    }
  } catch (...) {
    // Not even the record could be kept.
    lastFailure.reset();
    return SOLVANE_E_OUTOFMEMORY;
  }
}

}  // namespace ardeno::component

using namespace ardeno::component;

extern "C" SolvaneHResult SolvaneGetErrorInfo(SolvaneErrorInfo* info) {
  if (info == nullptr) return SOLVANE_E_POINTER;
  *info = SolvaneErrorInfo{0, nullptr, nullptr};
  if (!lastFailure) return SOLVANE_S_FALSE;
  info->description = SolvaneAllocStringUtf8(lastFailure->description.c_str());
  info->source = SolvaneAllocStringUtf8(kErrorSource);
  // If either string is missing both are given up, but the record stays, so a later call can still
  // fetch it.
  if (info->description == nullptr || info->source == nullptr) {
    SolvaneFreeString(info->description);
    SolvaneFreeString(info->source);
    *info = SolvaneErrorInfo{0, nullptr, nullptr};
    return SOLVANE_E_OUTOFMEMORY;
  }
  info->number = lastFailure->number;
  lastFailure.reset();
  return SOLVANE_S_OK;
}
