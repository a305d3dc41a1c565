// The study-scale benchmark's command line: the study's size, the kinds of
// study database it is built on, the server to use and how many timed runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ardeno::bench {

enum class StudyKind { File, Server };

struct StudyScaleOptions {
  std::vector<StudyKind> kinds{StudyKind::File, StudyKind::Server};
  int participants = 5;  // the small study; the large one has four times as many
  int days = 60;
  int runs = 3;  // timed runs of each command, of which the median counts
  std::string serverAddress;  // a libpq address; empty: a throwaway cluster of its own
};

// Fills options from the command line. The exit status when it was --help (0)
// or wrong (2), after saying so; nothing when the benchmark is to run.
std::optional<int> ReadStudyScaleOptions(int argc, char** argv, const char* about,
                                         StudyScaleOptions& options);

}  // namespace ardeno::bench
