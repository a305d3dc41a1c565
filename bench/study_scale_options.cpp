// Reading the study-scale benchmark's options.
#include "bench/study_scale_options.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace ardeno::bench {

namespace {

constexpr const char* kUsage =
    "[--kind file|server] [--participants N] [--days D] [--runs R] [--server ADDRESS]";

// Accepts whole numbers from 1 to limit and leaves count alone otherwise. from_chars stops at the
// first character that isn't a digit, so "12x" is refused by the check of end, and a number too
// big for int by error.
bool ReadCount(std::string_view text, int limit, int& count) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > limit) {
    return false;
  }
  count = value;
  return true;
}

// Replaces the list instead of adding to it, so the last --kind given wins.
bool ReadKind(std::string_view text, std::vector<StudyKind>& kinds) {
  if (text == "file") {
    kinds = {StudyKind::File};
  } else if (text == "server") {
    kinds = {StudyKind::Server};
  } else {
    return false;
  }
  return true;
}

bool ReadOption(std::string_view name, std::string_view value, StudyScaleOptions& options) {
  if (name == "--kind") return ReadKind(value, options.kinds);
  if (name == "--participants") return ReadCount(value, 100000, options.participants);
  if (name == "--days") return ReadCount(value, 3650, options.days);
  if (name == "--runs") return ReadCount(value, 100, options.runs);
  // An empty address is refused here, because in the options it means that none was given.
  if (name == "--server" && !value.empty()) {
    options.serverAddress = value;
    return true;
  }
  return false;
}

}  // namespace

// An empty result tells main to go on; otherwise it is the exit status, 0 after the help and 2
// after a wrong option.
std::optional<int> ReadStudyScaleOptions(int argc, char** argv, const char* about,
                                         StudyScaleOptions& options) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("Usage: %s %s\n\n%s", argv[0], kUsage, about);
    return 0;
  }
  for (int i = 1; i < argc; i += 2) {
    // Options come in pairs, and a last name without a value is caught before argv[i + 1] is read:
    // `--days` alone has argc 2 and stops at i = 1.
    if (i + 1 == argc || !ReadOption(argv[i], argv[i + 1], options)) {
      std::fprintf(stderr, "%s: wrong option: %s %s\nUsage: %s %s\n", argv[0], argv[i],
                   i + 1 == argc ? "(no value)" : argv[i + 1], argv[0], kUsage);
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace ardeno::bench
