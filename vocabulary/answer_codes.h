// The answer codes a protocol reserves: they mark rows of the response table
// that are no answer a participant chose, and are never a choice's own value.
#pragma once

#include <array>
#include <cstdint>

namespace ardeno {

inline constexpr std::int64_t kDontKnowCode = -9999;
inline constexpr std::int64_t kLowerBoundCode = -9991;
inline constexpr std::int64_t kUpperBoundCode = -9992;

inline constexpr std::array<std::int64_t, 3> kReservedAnswerCodes = {
    kDontKnowCode, kLowerBoundCode, kUpperBoundCode};

// As the response keys and the stored answers write them.
inline constexpr const char* kDontKnowText = "-9999";
inline constexpr const char* kLowerBoundText = "-9991";
inline constexpr const char* kUpperBoundText = "-9992";

}  // namespace ardeno
