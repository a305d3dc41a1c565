// The handheld a benchmark uploads from: the protocol record and a diary of
// sessions with their answers, an hour apart.
#pragma once

#include <filesystem>

namespace ardeno::bench {

inline constexpr int kAnswersPerSession = 20;

// Writes the protocol "Bench" (sync id BENCH-1) and `sessions` sessions of the
// questionnaire Q-DAILY, each with kAnswersPerSession answers, into the folder.
void FillDiaryHandheld(const std::filesystem::path& folder, int sessions);

}  // namespace ardeno::bench
