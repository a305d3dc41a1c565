// Reading the record image that a variant argument carries.
#pragma once

#include "platform/sync_suite.h"
#include "utility_component/solvane_utility.h"

namespace ardeno::component {

// The bytes of a variant that holds a one-dimensional byte array, directly or
// by reference; anything else fails with run-time error 13, type mismatch.
platform::Bytes ByteArrayOf(const SolvaneVariant& variant);

}  // namespace ardeno::component
