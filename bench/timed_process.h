// A program run as a whole process, as a user waits for it: its wall-clock
// time and the peak memory the kernel counted for it (the largest of it and
// the children it waited for).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ardeno::bench {

struct ProcessRun {
  double seconds = -1;  // negative: the process did not start or did not exit 0
  double peakMegabytes = 0;

  bool failed() const { return seconds < 0; }
};

// A command to time: its words, where its standard input comes from and where
// its standard output and error go.
struct TimedCommand {
  std::string name;  // what a table of figures calls it
  std::vector<std::string> arguments;
  std::filesystem::path input = "/dev/null";
  std::filesystem::path output = "/dev/null";
};

// A timed process started, to wait for; several may run at once.
struct TimedStart {
  int child = 0;    // its process id; 0 when it could not start
  int report = -1;  // where its launcher reports its time and peak memory
};

// Starts the program as RunTimed does, without waiting for it.
TimedStart StartTimed(const std::vector<std::string>& arguments,
                      const std::filesystem::path& input = "/dev/null",
                      const std::filesystem::path& output = "/dev/null");
// Waits for a started program to end: its time and peak memory.
ProcessRun WaitTimed(const TimedStart& started);

// Runs the program (found on PATH unless the first argument is a path) with
// standard input from `input` and standard output and error into `output`.
ProcessRun RunTimed(const std::vector<std::string>& arguments,
                    const std::filesystem::path& input = "/dev/null",
                    const std::filesystem::path& output = "/dev/null");
ProcessRun RunTimed(const TimedCommand& command);

}  // namespace ardeno::bench
