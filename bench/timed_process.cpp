// Whole-process timing through the small measured_run program beside the
// benchmark, which reports the time and the peak resident size of the one
// child it runs (wait4's resource usage) on a pipe.
#include "bench/timed_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace ardeno::bench {

TimedStart StartTimed(const std::vector<std::string>& arguments,
                      const std::filesystem::path& input, const std::filesystem::path& output) {
  const std::string launcher =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "measured_run").string();
  std::vector<char*> argv{const_cast<char*>(launcher.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ::posix_spawn_file_actions_adddup2(&actions, report[1], 3);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(report[1]);
  if (spawned != 0) {
    ::close(report[0]);
    return {};
  }
  return {child, report[0]};
}

ProcessRun WaitTimed(const TimedStart& started) {
  if (started.child == 0) return {};
  int status = 0;
  ::waitpid(started.child, &status, 0);
  // A line of a few bytes: it fits the pipe, so the launcher never waits on it.
  char line[64] = {};
  const ssize_t length = ::read(started.report, line, sizeof line - 1);
  ::close(started.report);
  double seconds = -1;
  long kilobytes = 0;
  const bool reported = length > 0 && std::sscanf(line, "%lf %ld", &seconds, &kilobytes) == 2;
  const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && reported;
  return {ran ? seconds : -1, static_cast<double>(kilobytes) / 1024.0};
}

ProcessRun RunTimed(const std::vector<std::string>& arguments, const std::filesystem::path& input,
                    const std::filesystem::path& output) {
  return WaitTimed(StartTimed(arguments, input, output));
}

ProcessRun RunTimed(const TimedCommand& command) {
  return RunTimed(command.arguments, command.input, command.output);
}

}  // namespace ardeno::bench
