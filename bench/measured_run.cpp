// measured_run PROGRAM [ARGUMENTS...]: runs the program as its only child and
// writes the child's wall-clock seconds and peak resident kilobytes to file
// descriptor 3; exits with the child's status. The kernel starts a program's
// peak at the size of the process it was started from, so a benchmark, many
// times the size of a small command, starts its commands from this one.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return 127;
  if (child == 0) {
    ::close(3);
    ::execvp(argv[1], argv + 1);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return 127;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::dprintf(3, "%.6f %ld\n", seconds, usage.ru_maxrss);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
