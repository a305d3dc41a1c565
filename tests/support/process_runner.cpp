// Child processes for end-to-end tests.
#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Runs a child process with its standard streams on pipes and gathers its output, exit status and
// peak memory; small helpers deal with background runs and their output. The child's environment
// is merged before the fork, and the child is reaped only after reading from both output pipes has
// ended.
extern char** environ;

namespace ardeno::testing {

namespace {

std::vector<std::string> ChildEnvironment(const ProcessOptions& options) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    // Split at the first "=", so "A=b=c" is the variable A with the value "b=c".
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : options.environment) {
    if (value) merged[name] = *value;
    else merged.erase(name);
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
  return result;
}

void Collect(int out_fd, int err_fd, const ProcessOptions& options, ProcessResult& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  char buffer[65536];
  while (open_count > 0) {
    // Both pipes are watched at once: reading one to its end first could leave the child blocked
    // on the other, full one.
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and ends that
      // stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
        if (i == 1 && options.onError) options.onError(result.err);
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream keeps its slot.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) || pipe(err_pipe) || pipe(in_pipe)) throw std::runtime_error("pipe failed");
  const std::vector<std::string> environment = ChildEnvironment(options);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // A copy of in_pipe[1] left open in the child would keep its standard input from ever reaching
    // the end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(args[0], args.data(), envp.data());
    // _exit leaves out the exit handlers and buffered output inherited from the test process.
    _exit(127);
  }
  close(in_pipe[0]);
  // While the parent held a write end, Collect would never see the end of that pipe.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (!options.input.empty()) {
    [[maybe_unused]] const ssize_t written = write(in_pipe[1], options.input.data(), options.input.size());
  }
  close(in_pipe[1]);
  ProcessResult result;
  Collect(out_pipe[0], err_pipe[0], options, result);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  result.peakKilobytes = usage.ru_maxrss;
  // A child killed by signal 9 gives 128 + 9 = 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string BuiltProgram(const std::string& name) { return std::string(ARDENO_BIN_DIR) + "/" + name; }

bool AppearsInTime(const std::string& file) {
  for (int tries = 0; tries < 600; ++tries) {
    std::error_code error;
    // On failure file_size returns the largest value, which is above 0, so the error has to be
    // checked too.
    if (std::filesystem::file_size(file, error) > 0 && !error) return true;
    ::usleep(50'000);
  }
  return false;
}

LetGoAtScopeEnd::~LetGoAtScopeEnd() {
  // Written before the join, which would otherwise wait for a conduit that is still waiting for
  // this file.
  std::ofstream(folder_ / "go") << "go";
  if (session_.joinable()) session_.join();
}

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  // Without a line break rfind gives npos, and npos + 1 wraps to 0: the whole text is returned.
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

}  // namespace ardeno::testing
