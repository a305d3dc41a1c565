// The answer codes a protocol reserves: they mark rows of the response table
// that are no answer a participant chose, and are never a choice's own value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ardeno {

inline constexpr std::int64_t kDontKnowCode = -9999;
inline constexpr std::int64_t kLowerBoundCode = -9991;
inline constexpr std::int64_t kUpperBoundCode = -9992;

inline constexpr std::array<std::int64_t, 3> kReservedAnswerCodes = {
    kDontKnowCode, kLowerBoundCode, kUpperBoundCode};

// A code as the response keys and the stored answers write it.
std::string AnswerCodeText(std::int64_t code);

// The three reserved codes for a message: "-9999, -9991" then `lastSeparator`
// and "-9992".
std::string ReservedAnswerCodesText(const std::string& lastSeparator);

}  // namespace ardeno
