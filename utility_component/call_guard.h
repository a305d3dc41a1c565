// Every entry point runs its body through Guarded, so that no exception
// crosses into a caller and every failure leaves its error record.
#pragma once

#include "platform/error.h"
#include "utility_component/error_record.h"

namespace ardeno::component {

template <typename Body>
SolvaneHResult Guarded(Body&& body) noexcept {
  ClearErrorRecord();
  try {
    body();
    return SOLVANE_S_OK;
  } catch (...) {
    return RecordCurrentFailure();
  }
}

// The object a pointer argument points at; a null pointer fails the call.
template <typename T>
T& Required(T* pointer) {
  if (pointer == nullptr)
    throw Error(SOLVANE_E_POINTER, "Invalid pointer: a required argument is NULL");
  return *pointer;
}

}  // namespace ardeno::component
