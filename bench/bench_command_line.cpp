// The benchmarks' command line: --help or nothing.
#include "bench/bench_command_line.h"

#include <cstdio>
#include <cstring>

namespace ardeno::bench {

std::optional<int> HandleCommandLine(int argc, char** argv, const char* about) {
  if (argc == 1) return std::nullopt;
  // The match is exact and must be the sole argument: --help followed by another word makes argc 3
  // and falls through to the error and status 2.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("Usage: %s\n\n%s", argv[0], about);
    return 0;
  }
  std::fprintf(stderr, "%s: takes no arguments (try --help)\n", argv[0]);
  return 2;
}

}  // namespace ardeno::bench
