// The benchmarks' command line: they take no arguments, answer --help with
// what they measure, and refuse anything else.
#pragma once

#include <optional>

namespace ardeno::bench {

// The exit status when the command line was --help (0) or wrong (2), after
// saying so; nothing when the benchmark is to run. `about` is the help text.
std::optional<int> HandleCommandLine(int argc, char** argv, const char* about);

}  // namespace ardeno::bench
